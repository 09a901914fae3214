#include "frmDownloadCalculator.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

#include "settings/SettingsStore.h"
#include "warnings/DownloadCost.h"

namespace vantrel::warnings {

frmDownloadCalculator::frmDownloadCalculator(settings::SettingsStore& settings, const QString& section,
                                             const format::ProgramValues& values, float price,
                                             const QString& tariffLine, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_section(section), m_values(values), m_price(price)
{
    setWindowTitle(QStringLiteral("Vantrel"));
    lblHeader = new QLabel(QStringLiteral("Downloadkosten-Rechner"), this);
    QFont big = lblHeader->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblHeader->setFont(big);
    Label2 = new QLabel(QStringLiteral("Vantrel kann berechnen, wie viel ein Download bestimmer Größe mit dem aktuellen Tarif kosten würde."), this);
    Label3 = new QLabel(QStringLiteral("Tippen Sie die Größe des geplanten Downloads ein, oder verwenden Sie den Schieberegler zur Größenangabe."), this);
    Label2->setWordWrap(true);
    Label3->setWordWrap(true);
    txtDownloadSize = new QLineEdit(QStringLiteral("5"), this);
    txtDownloadSize->setMaxLength(6);
    sldDownloadSize = new QSlider(Qt::Horizontal, this);
    sldDownloadSize->setRange(1, 1000);
    sldDownloadSize->setValue(5);
    sldDownloadSize->setToolTip(QStringLiteral("Verwenden Sie die NACH-LINKS- und NACH-RECHTS-Taste zum genauen Einstellen"));
    txtTarif = new QLineEdit(tariffLine, this);
    txtTarif->setReadOnly(true);
    lblKosten = new QLabel(this);
    QFont bold = lblKosten->font();
    bold.setBold(true);
    lblKosten->setFont(bold);
    Command3 = new QPushButton(QStringLiteral("Schließen"), this);

    auto* size = new QGridLayout;
    size->addWidget(new QLabel(QStringLiteral("Download-Größe:"), this), 0, 0);
    size->addWidget(txtDownloadSize, 0, 1);
    size->addWidget(new QLabel(QStringLiteral("MB"), this), 0, 2);
    size->addWidget(sldDownloadSize, 1, 0, 1, 3);
    auto* col = new QVBoxLayout(this);
    col->addWidget(lblHeader);
    col->addWidget(Label2);
    col->addWidget(Label3);
    col->addLayout(size);
    col->addWidget(txtTarif);
    col->addWidget(lblKosten);
    col->addWidget(Command3, 0, Qt::AlignRight);
    resize(420, 330);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        const QString l = settings.get(section, QStringLiteral("DownloadCalculatorPosLeft"));
        const QString t = settings.get(section, QStringLiteral("DownloadCalculatorPosTop"));
        const QPoint p = downloadCalculatorPosition(l.toInt(), t.toInt(), !l.isEmpty() && !t.isEmpty(), width() * 15,
                                                    height() * 15, r.width() * 15, r.height() * 15);
        move(r.x() + p.x() / 15, r.y() + p.y() / 15);
    }

    QObject::connect(txtDownloadSize, &QLineEdit::textEdited, this, [this](const QString& t) { typeSize(t); });
    QObject::connect(sldDownloadSize, &QSlider::valueChanged, this, [this](int v) {
        if (!m_syncing)
            slideTo(v);
    });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    recompute();
}

void frmDownloadCalculator::typeSize(const QString& text)
{
    if (txtDownloadSize->text() != text)
        txtDownloadSize->setText(text);
    // The slider keeps to its range; the cost uses the typed number as it is.
    m_syncing = true;
    sldDownloadSize->setValue(int(std::lround(downloadSize(text))));
    m_syncing = false;
    recompute();
}

void frmDownloadCalculator::slideTo(int mb)
{
    m_syncing = true;
    sldDownloadSize->setValue(mb);
    m_syncing = false;
    txtDownloadSize->setText(QString::number(mb));
    recompute();
}

void frmDownloadCalculator::recompute()
{
    lblKosten->setText(downloadCostText(txtDownloadSize->text(), m_price, m_values));
}

void frmDownloadCalculator::closeEvent(QCloseEvent* e)
{
    if (!isMinimized()) {
        m_settings.save(m_section, QStringLiteral("DownloadCalculatorPosLeft"), QString::number(x() * 15));
        m_settings.save(m_section, QStringLiteral("DownloadCalculatorPosTop"), QString::number(y() * 15));
    }
    QWidget::closeEvent(e);
}

} // namespace vantrel::warnings
