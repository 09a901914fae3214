#include "window/frmOptionen.h"

#include <QGridLayout>

#include <algorithm>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "meter/MeterText.h"
#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "window/InfoBarLayout.h"
#include "window/frmInfoBar.h"

namespace vantrel::window {

frmOptionen::frmOptionen(OptionenContext ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("frmOptionen"));
    setWindowTitle(QStringLiteral("InfoBar anpassen"));
    if (m_ctx.settings)
        m_e = InfoBarOptionsEdit::read(*m_ctx.settings, m_ctx.sectionInfoBar, m_ctx.sectionOptions);

    auto* v = new QVBoxLayout(this);
    auto* page = new QLabel(QStringLiteral("Allgemein"), this);
    QFont b = page->font();
    b.setBold(true);
    page->setFont(b);
    v->addWidget(page);
    v->addWidget(new QLabel(QStringLiteral("Beispielansicht der InfoBar:"), this));

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFixedHeight(kDesignHeight / kTwipsPerPixel + 6);
    QFont sampleFont = Frame1->font();   // the info bar's own size
    sampleFont.setPixelSize(10);
    Frame1->setFont(sampleFont);
    auto* g = new QHBoxLayout(Frame1);
    g->setContentsMargins(3, 2, 3, 2);
    g->setSpacing(6);
    auto label = [&](const char* name) {
        auto* l = new QLabel(Frame1);
        l->setObjectName(QLatin1String(name));
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
        return l;
    };
    auto* left = new QVBoxLayout;
    lblZeit = label("lblZeit");
    lblGeld = label("lblGeld");
    left->addWidget(lblZeit);
    left->addWidget(lblGeld);
    auto* mid = new QVBoxLayout;
    lblGeldSumme = label("lblGeldSumme");
    lblSummenzeitraum = label("lblSummenzeitraum");
    mid->addWidget(lblGeldSumme);
    mid->addWidget(lblSummenzeitraum);
    auto* right = new QVBoxLayout;
    lblRestzeit = label("lblRestzeit");
    RestPr = new RestBar(Frame1);
    RestPr->setFixedHeight(12);
    RestPr->installEventFilter(this);
    right->addWidget(lblRestzeit);
    right->addWidget(RestPr);
    g->addLayout(left);
    g->addLayout(mid);
    g->addLayout(right, 1);
    lblGeld->setText(meter::text::number(1.24, QStringLiteral("0.00"), m_ctx.bLand));
    lblGeld->setToolTip(QStringLiteral("(Diese Anzeige kann nicht angepasst werden.)"));
    v->addWidget(Frame1, 0, Qt::AlignLeft);

    mnuZeit = new QMenu(this);
    QAction* minutes = mnuZeit->addAction(QStringLiteral("Verbindungsdauer in Minuten darstellen"));
    minutes->setCheckable(true);
    connect(minutes, &QAction::triggered, this, &frmOptionen::mnuZeitInMinuten_Click);
    mnuSumme = new QMenu(this);
    const char* periods[] = {"Tag", "Woche", "Monat", "Zeitraum alle 10 sek automatisch wechseln"};
    for (int i = 0; i < 4; ++i) {
        QAction* a = mnuSumme->addAction(QString::fromUtf8(periods[i]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { setPeriod(i + 1); });
    }
    connect(mnuSumme->addAction(QStringLiteral("Zeitraumgebühren ausblenden")), &QAction::triggered, this,
            &frmOptionen::mnuSummeAusblenden_Click);
    mnuRest = new QMenu(this);
    QAction* free = mnuRest->addAction(QStringLiteral("Freiminutenrest bzw. Freivolumenrest anzeigen, wenn vorhanden"));
    free->setCheckable(true);
    connect(free, &QAction::triggered, this, &frmOptionen::mnuRestFreistunden_Click);
    connect(mnuRest->addAction(QStringLiteral("Restzeit ausblenden")), &QAction::triggered, this,
            &frmOptionen::mnuRestAusblenden_Click);

    chkInfoBarSummenfeld = new QCheckBox(QStringLiteral("Zeitraumgebühren anzeigen"), this);
    chkInfoBarRest = new QCheckBox(QStringLiteral("Restzeit anzeigen"), this);
    connect(chkInfoBarSummenfeld, &QCheckBox::toggled, this, [this](bool on) {
        if (on) { m_e.iInfoBarSummeAnzeigen = 1; refreshSample(); }
    });
    connect(chkInfoBarRest, &QCheckBox::toggled, this, [this](bool on) {
        if (on) { m_e.iInfoBarRestAnzeigen = 1; refreshSample(); }
    });
    v->addWidget(chkInfoBarSummenfeld);
    v->addWidget(chkInfoBarRest);
    optInfoBarSymbolleisteEinblenden = new QRadioButton(QStringLiteral("Symbolleiste bei Mausberührung einblenden"), this);
    optInfoBarSymbolleisteImmer = new QRadioButton(QStringLiteral("Symbolleiste immer anzeigen"), this);
    connect(optInfoBarSymbolleisteImmer, &QRadioButton::toggled, this, [this](bool on) {
        m_e.iInfoBarSymbolleisteImmer = on ? 1 : 0;
        refreshSample();
    });
    v->addWidget(optInfoBarSymbolleisteEinblenden);
    v->addWidget(optInfoBarSymbolleisteImmer);
    chkInfoBarImmerAnzeigen = new QCheckBox(QStringLiteral("InfoBar bei jeder Verbindung automatisch einblenden"), this);
    chkInfoBarImmerAnzeigen->setChecked(m_e.showInfoBarOnStart);
    connect(chkInfoBarImmerAnzeigen, &QCheckBox::toggled, this, [this](bool on) { m_e.showInfoBarOnStart = on; });
    v->addWidget(chkInfoBarImmerAnzeigen);

    auto* buttons = new QHBoxLayout;
    cmdInfoBarPosition = new QPushButton(QStringLiteral("Position speichern"), this);
    cmdInfoBarPosition->setToolTip(QStringLiteral("Aktuelle Bildschirmposition der InfoBar als Standardposition speichern"));
    cmdInfoBarVerhalten = new QPushButton(QStringLiteral("Erweitert..."), this);
    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command3 = new QPushButton(QStringLiteral("Abbrechen"), this);
    connect(cmdInfoBarPosition, &QPushButton::clicked, this, &frmOptionen::cmdInfoBarPosition_Click);
    connect(cmdInfoBarVerhalten, &QPushButton::clicked, this, [this] { if (m_ctx.advanced) m_ctx.advanced(m_e); });
    connect(Command2, &QPushButton::clicked, this, &frmOptionen::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cmdInfoBarPosition);
    buttons->addWidget(cmdInfoBarVerhalten);
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    v->addLayout(buttons);

    // The sample's cycle moves on every 5 s.
    tmrInfoBar = new QTimer(this);
    tmrInfoBar->setInterval(5000);
    connect(tmrInfoBar, &QTimer::timeout, this, [this] {
        m_cycleShown = m_cycleShown % 3 + 1;
        refreshSample();
    });
    if (m_e.iInfoBarSummeZeitraum == 4 && m_e.iInfoBarSummeAnzeigen)
        tmrInfoBar->start();
    (m_e.iInfoBarSymbolleisteImmer ? optInfoBarSymbolleisteImmer : optInfoBarSymbolleisteEinblenden)->setChecked(true);
    refreshSample();
}

void frmOptionen::refreshSample()
{
    const bool sum = m_e.iInfoBarSummeAnzeigen != 0, rest = m_e.iInfoBarRestAnzeigen != 0;
    lblZeit->setText(m_e.fInfoBarZeitInMinuten ? QStringLiteral("58 min") : QStringLiteral("00:58:41"));
    const int shown = m_e.iInfoBarSummeZeitraum == 4 ? m_cycleShown : m_e.iInfoBarSummeZeitraum;
    static const double sums[] = {5.48, 33.75, 127.16};
    static const char* words[] = {"Heute", "Woche", "Monat"};
    const int i = std::clamp(shown, 1, 3) - 1;
    lblGeldSumme->setText(meter::text::number(sums[i], QStringLiteral("0.00"), m_ctx.bLand));
    lblSummenzeitraum->setText(QLatin1String(words[i]));
    if (m_e.iInfoBarRestFreistunden) {
        lblRestzeit->setText(QStringLiteral("Frei: 12h, 4 min"));
        RestPr->setScale(620);
        RestPr->setBar(200, 1);
    } else {
        lblRestzeit->setText(QStringLiteral("Rest: 59 sek"));
        RestPr->setScale(620);
        RestPr->setBar(620, 0);
    }
    lblGeldSumme->setVisible(sum);
    lblSummenzeitraum->setVisible(sum);
    lblRestzeit->setVisible(rest);
    RestPr->setVisible(rest);
    chkInfoBarSummenfeld->setVisible(!sum);
    chkInfoBarSummenfeld->setChecked(false);
    chkInfoBarRest->setVisible(!rest);
    chkInfoBarRest->setChecked(false);
    // The sample keeps the bar's widths unless this system's fonts need a little more.
    Frame1->setMinimumWidth(0);
    Frame1->setMaximumWidth(QWIDGETSIZE_MAX);
    Frame1->setFixedWidth(std::max(m_e.sampleFrameWidth() / kTwipsPerPixel, Frame1->sizeHint().width()));
    mnuZeit->actions()[0]->setChecked(m_e.fInfoBarZeitInMinuten);
    for (int p = 0; p < 4; ++p)
        mnuSumme->actions()[p]->setChecked(m_e.iInfoBarSummeZeitraum == p + 1);
    mnuRest->actions()[0]->setChecked(m_e.iInfoBarRestFreistunden != 0);
}

void frmOptionen::mnuZeitInMinuten_Click()
{
    m_e.fInfoBarZeitInMinuten = !m_e.fInfoBarZeitInMinuten;
    refreshSample();
}

void frmOptionen::setPeriod(int period)
{
    m_e.iInfoBarSummeZeitraum = period;
    if (period == 4) {
        m_cycleShown = 1;
        tmrInfoBar->start();
    } else {
        tmrInfoBar->stop();
    }
    refreshSample();
}

void frmOptionen::mnuRestFreistunden_Click()
{
    m_e.iInfoBarRestFreistunden = m_e.iInfoBarRestFreistunden ? 0 : 1;
    refreshSample();
}

void frmOptionen::mnuSummeAusblenden_Click()
{
    m_e.hideSum();
    tmrInfoBar->stop();
    refreshSample();
}

void frmOptionen::mnuRestAusblenden_Click()
{
    m_e.hideRest();
    refreshSample();
}

void frmOptionen::cmdInfoBarPosition_Click()
{
    if (!m_ctx.infoBarPositionTwips || !m_ctx.settings)
        return;
    const QPoint p = m_ctx.infoBarPositionTwips();
    m_ctx.settings->save(m_ctx.sectionInfoBar, QStringLiteral("PosLeft"), QString::number(p.x()));
    m_ctx.settings->save(m_ctx.sectionInfoBar, QStringLiteral("PosTop"), QString::number(p.y()));
    m_ctx.settings->sync();
    if (m_ctx.messages)
        m_ctx.messages->information(
            QStringLiteral("Die aktuelle Bildschirmposition der InfoBar wurde als neue Standardposition gespeichert."),
            QStringLiteral("Vantrel"), this);
}

void frmOptionen::Command2_Click()
{
    if (m_ctx.settings && m_e.store(*m_ctx.settings, m_ctx.sectionInfoBar, m_ctx.sectionOptions, m_ctx.mayChangeOptions)
        && m_ctx.rebuildInfoBar)
        m_ctx.rebuildInfoBar();
    accept();
}

bool frmOptionen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        QMenu* menu = o == lblZeit ? mnuZeit
                    : (o == lblGeldSumme || o == lblSummenzeitraum) ? mnuSumme
                    : (o == lblRestzeit || o == RestPr) ? mnuRest
                                                        : nullptr;
        if (menu)
            menu->popup(Frame1->mapToGlobal(QPoint(0, Frame1->height())));
    }
    return QDialog::eventFilter(o, e);
}

} // namespace vantrel::window
