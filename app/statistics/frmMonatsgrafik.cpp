/*
 * Shows one month as a bar chart by day, with a choice of target and value type, a totals line and
 * a readout under the pointer. A change of month, target, type or user leads to GrafikZeichnen,
 * which reads the data, works out the axis and the bar tops and asks the canvas to repaint. The
 * canvas paints from that stored state and does not read the database itself. load() must come
 * first, as it sets month and year; m_auswahlGesperrt holds back drawing while the boxes are being
 * filled.
 */
#include "frmMonatsgrafik.h"

#include "StatisticsHost.h"
#include "shell/LogOnValues.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <cmath>

namespace vantrel::app::statistics {

namespace {

const QString kAlleMonate = QStringLiteral("(Alle)");
const QString kTypeKey = QStringLiteral("MonthChartType2");
int chartPx(int twips) { return (twips + 7) / 15; }

} // namespace

// ---------------------------------------------------------------- the chart

MonthChartCanvas::MonthChartCanvas(frmMonatsgrafik& form, QWidget* parent) : ChartBox(parent), m_form(form)
{
    // Without tracking, move events come only while a button is held, and the readout would not
    // follow the pointer.
    setMouseTracking(true);
    m_tip = new QLabel(this);
    m_tip->setObjectName(QStringLiteral("lblToolTip"));
    m_tip->setFrameShape(QFrame::Box);
    m_tip->setAutoFillBackground(true);
    QPalette tp = m_tip->palette();
    tp.setColor(QPalette::Window, tp.color(QPalette::ToolTipBase));
    tp.setColor(QPalette::WindowText, tp.color(QPalette::ToolTipText));
    m_tip->setPalette(tp);
    m_tip->setMouseTracking(true);
    // The readout lies on top of the chart and receives the mouse moves over it; the filter lets
    // the canvas see them.
    m_tip->installEventFilter(this);
    m_tip->hide();
}

void MonthChartCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const frmMonatsgrafik& f = m_form;
    const int type = f.m_type;
    if (type < 0)
        return;
    const MonthData& m = f.m_data;
    const format::ProgramValues values = f.values();
    // Small charts get a small font, as on the old small screens.
    QFont font = p.font();
    // At 15 twips to the pixel the chart must be wider than 600 and higher than 300 pixels. The
    // starting size of 600 x 300 therefore still gets the small font.
    const bool large = width() * 15 > 9000 && height() * 15 > 4500;
    font.setPointSizeF(large ? 8.0 : 6.5);
    p.setFont(font);
    const auto line = [&](double x1, double y1, double x2, double y2, const QColor& c) {
        // A pen of width 0 is drawn one pixel wide whatever the scale.
        p.setPen(QPen(c, 0));
        p.drawLine(toPixels(x1, y1), toPixels(x2, y2));
    };
    const auto text = [&](double x, double y, const QString& t) {
        const QPointF at = toPixels(x, y);
        p.drawText(QRectF(at, QSizeF(1000, 100)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t);
    };

    // Day labels; today underlined, weekends in red.
    const QDate today = f.today();
    // The labels advance by their own steps, not by dayX. Day 9 stands at 300 + 8 * 120 = 1260 and
    // day 10 at 1360, since that one step is 100.
    double x = 300;
    for (int d = 1; d <= m.days; ++d) {
        const QDate date(f.m_jahr, f.m_monat, d);
        QFont dayFont = font;
        dayFont.setUnderline(date == today);
        p.setFont(dayFont);
        p.setPen(date.dayOfWeek() >= 6 ? QColor(144, 12, 16) : QColor(Qt::black));
        text(x + 50, 1850, QString::number(d) + QLatin1Char('.'));
        // Two-digit labels start further left.
        x += d == 9 ? 100 : 120;
    }
    p.setFont(font);
    p.setPen(Qt::black);
    text(250, 25, unitText(type, values));

    const QColor light = palette().color(QPalette::Light), shadow = palette().color(QPalette::Dark);
    line(298, 1800, 4030, 1800, light);
    line(298, 1806, 4030, 1806, shadow);
    line(305, 1799, 305, 120, shadow);
    line(300, 1800, 300, 120, light);

    // Without an axis top there is nothing to scale the bars by. Day labels, unit and frame are
    // already drawn, so only a message is added, and its wording depends on whether the type is a
    // data volume.
    if (!f.m_axisTop) {
        QFont message = font;
        message.setPointSizeF(9);
        p.setFont(message);
        p.setPen(Qt::black);
        if (!isVolumeType(type)) {
            text(1230, 800, QStringLiteral("(Keine Verbindungen in diesem Monat)"));
        } else {
            text(500, 600, QStringLiteral("In diesem Monat wurde kein Datenvolumen aufgezeichnet."));
            text(500, 800, QStringLiteral("Bitte beachten Sie: Das Datenvolumen kann nur bei"));
            text(500, 900, QStringLiteral("Wählverbindungen ermittelt werden."));
        }
        return;
    }
    const double top = *f.m_axisTop;
    // The loop below takes 21 labels from the bottom up, so axisLabels must supply at least that
    // many.
    const QStringList labels = axisLabels(type, top, values);
    double y = 1770;
    const QFontMetricsF metrics(font);
    for (int i = 0; i < 21; ++i) {
        if (height() * 15 <= 6000) {
            line(287, y, 325, y, QColor(0xE0, 0xE0, 0xE0));
            line(287, y + 6, 325, y + 6, QColor(0x80, 0x80, 0x80));
        } else {
            line(289, y + 3, 323, y + 3, QColor(0x80, 0x80, 0x80));
        }
        // Right-aligned at x 270, centred on the tick.
        const QPointF right = toPixels(270, y);
        p.setPen(Qt::black);
        p.drawText(QRectF(right.x() - 200, right.y() - metrics.height() / 2, 200, metrics.height()),
                   Qt::AlignRight | Qt::AlignVCenter, labels[i]);
        // nearbyint rounds a half to the even number by default, so the step is 82 and the last
        // tick lies at 1770 - 20 * 82 = 130.
        y -= std::nearbyint(81.5);
    }
    const ChartColours colours = chartColours(type);
    for (int d = 1; d <= m.days; ++d) {
        // m.day is indexed by the day of the month itself, starting at 1.
        const MonthDay& day = m.day[size_t(d)];
        const double value = barValue(type, day);
        if (value <= 0)
            continue;
        const double bx = dayX(d), x1 = bx + 45, x2 = bx + 125;
        const double barTopY = barTop(value, top);
        // The whole bar is filled first and the share then painted over it from the baseline; the
        // other way round the share would be covered.
        p.fillRect(QRectF(toPixels(x1, barTopY), toPixels(x2, kBaseline)), colours.bar);
        if (f.m_stacked) {
            const double shareTop = barTop(shareValue(type, day), top);
            p.fillRect(QRectF(toPixels(x1, shareTop), toPixels(x2, kBaseline)), colours.share);
            line(x1, shareTop, bx + 132, shareTop, colours.shareEdge);
        }
        // The edges follow the fills so that they stay visible: light on the left and top, black
        // on the bottom and right, which makes the bar look raised.
        line(x1, kBaseline, x1, barTopY, QColor(0xE0, 0xE0, 0xE0));
        line(x1, barTopY, bx + 132, barTopY, QColor(0xE0, 0xE0, 0xE0));
        line(bx + 47, kBaseline, x2, kBaseline, Qt::black);
        line(x2, kBaseline, x2, barTopY, Qt::black);
    }
}

// Brings the label into line with the state of m_hover, so it has to be called after each change
// to that state that should show.
void MonthChartCanvas::placeReadout()
{
    const ChartHover::Readout& r = m_form.m_hover.readout();
    if (!r.visible) {
        m_tip->hide();
        return;
    }
    m_tip->setText(r.text);
    // The label has to take the size of the new text before it is shown, or it would keep that of
    // the previous one.
    m_tip->adjustSize();
    const QPointF at = toPixels(r.left, r.top);
    m_tip->move(int(at.x()), int(at.y()));
    m_tip->show();
    m_tip->raise();
}

void MonthChartCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF u = toUnits(event->position());
    const QFontMetrics metrics(m_tip->font());
    // The hover works in chart units, so the callback converts the label's width from pixels. In a
    // chart 500 pixels wide, 82 pixels come to 82 * 4000 / 500 = 656 units. The max keeps a width
    // of 0 from dividing by zero.
    m_form.m_hover.move(u.x(), u.y(), m_form.m_data, m_form.m_balkenOben, m_form.m_anteilOben, [&](const QString& t) {
        return (metrics.horizontalAdvance(t) + 2 * m_tip->frameWidth()) * 4000.0 / std::max(1, width());
    });
    placeReadout();
}

void MonthChartCanvas::mousePressEvent(QMouseEvent*)
{
    // The readout belongs to the old type, so it goes before nextType draws the next one.
    m_form.m_hover.hide();
    placeReadout();
    m_form.nextType();
}

bool MonthChartCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tip && event->type() == QEvent::MouseMove) {
        m_form.m_hover.pointerOnReadout();
        placeReadout();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the form

frmMonatsgrafik::frmMonatsgrafik(StatisticsHost& host, StatisticsServices services, QWidget* parent)
    : StatisticsView(host, services, QStringLiteral("picMonatsgrafik"),
                     QStringLiteral("Diese Grafik zeigt die Entwicklung Ihrer Gebühren, Ihrer Verbindungszeiten und Ihres "
                                    "Datenaufkommens für einen Monat im Tagesvergleich."),
                     parent)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    lblHeader()->setGeometry(chartPx(192), chartPx(132), chartPx(6420), chartPx(444) + 4);

    m_band = headerBand({{"Label4", "Monat", 192}, {"Label2", "Verbindungsziel", 2280}, {"Label3", "Darstellung", 5076}}, 672);

    m_cmdZurueck = stepButton("cmdZurück", Qt::LeftArrow, QStringLiteral("Vorheriger Monat"), chartPx(192), chartPx(1000));
    m_cmdVor = stepButton("cmdVor", Qt::RightArrow, QStringLiteral("Nächster Monat"), chartPx(192) + 26, chartPx(1000));
    m_lblMonat = new QLabel(this);
    m_lblMonat->setObjectName(QStringLiteral("lblMonat"));
    m_lblMonat->setGeometry(chartPx(192), chartPx(1000) + 26, chartPx(1800), 20);

    m_cmbVerbindung = new QComboBox(this);
    m_cmbVerbindung->setObjectName(QStringLiteral("cmbVerbindung"));
    m_cmbVerbindung->setMaxVisibleItems(18);
    m_cmbVerbindung->setGeometry(chartPx(2280), chartPx(980), chartPx(2304), m_cmbVerbindung->sizeHint().height());
    m_chkGestapelt = new QCheckBox(QStringLiteral("Anteile gestapelt darstellen"), this);
    m_chkGestapelt->setObjectName(QStringLiteral("chkGestapelt"));
    m_chkGestapelt->setChecked(true);
    m_chkGestapelt->hide();
    m_chkGestapelt->setGeometry(chartPx(2268), chartPx(980) + m_cmbVerbindung->height() + 2,
                                std::max(chartPx(2520), m_chkGestapelt->sizeHint().width()), m_chkGestapelt->sizeHint().height());
    m_cmbDarstellung = new QComboBox(this);
    m_cmbDarstellung->setObjectName(QStringLiteral("cmbDarstellung"));
    // Filled before the signals are connected: the first entry becomes current at once and would
    // otherwise start a drawing before load() has set the month.
    m_cmbDarstellung->addItems(chartTypeTexts());
    m_cmbDarstellung->setGeometry(chartPx(5076), chartPx(980), chartPx(2040), m_cmbDarstellung->sizeHint().height());

    m_lblSumme = new QLabel(this);
    m_lblSumme->setObjectName(QStringLiteral("lblSumme"));
    m_lblSumme->move(chartPx(192), chartPx(1860));
    m_grafik = new MonthChartCanvas(*this, this);
    m_grafik->move(chartPx(36), chartPx(2184));
    m_grafik->resize(600, 300);

    connect(m_cmdVor, &QToolButton::clicked, this, &frmMonatsgrafik::cmdVor_Click);
    connect(m_cmdZurueck, &QToolButton::clicked, this, &frmMonatsgrafik::cmdZurueck_Click);
    connect(m_cmbVerbindung, &QComboBox::currentIndexChanged, this, [this] {
        // No selection (a target the month does not have) leaves the box as it was.
        if (!m_cmbVerbindung->currentText().isEmpty())
            m_chkGestapelt->setVisible(m_cmbVerbindung->currentText() != kAlleMonate);
        // The lock stops only the drawing; the check box above is shown or hidden even while the
        // targets are being refilled.
        if (!m_auswahlGesperrt)
            GrafikAktualisieren();
    });
    connect(m_cmbDarstellung, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_auswahlGesperrt)
            GrafikAktualisieren();
    });
    // clicked is sent for the user's action only, so a setChecked in code does not redraw.
    connect(m_chkGestapelt, &QCheckBox::clicked, this, [this] { GrafikAktualisieren(); });
    // The form needs tracking as well, since its own mouseMoveEvent hides the readout once the
    // pointer has left the chart.
    setMouseTracking(true);
}

QDate frmMonatsgrafik::today() const
{
    return m_s.clock.now().date();
}

void frmMonatsgrafik::load()
{
    m_host.setBusyCursor(true);
    // Month and year must be set before offerUserChoice, because a user switch there already reads
    // the targets of that month.
    m_jahr = today().year();
    m_monat = today().month();
    offerUserChoice();
    // The index changes below would each read the month and draw. Under the lock they do not, and
    // the one call after it draws the final choice.
    m_auswahlGesperrt = true;
    VerbindungszieleEinlesen();
    m_cmbVerbindung->setCurrentIndex(0);
    m_cmbDarstellung->setCurrentIndex(0);
    // The type is stored as its display text. One that is not in the box gives -1, and the first
    // entry stays selected.
    const int stored = m_cmbDarstellung->findText(
        m_s.settings.get(m_s.values.sSectionCurrentSettings, kTypeKey, QStringLiteral("Gebühren")));
    if (stored >= 0)
        m_cmbDarstellung->setCurrentIndex(stored);
    m_auswahlGesperrt = false;
    GrafikAktualisieren();
    m_host.setBusyCursor(false);
}

void frmMonatsgrafik::unload()
{
    // A second call returns here and does not store the type again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_cmbVerbindung->hide();
    cmbBenutzer()->hide();
    m_s.settings.save(m_s.values.sSectionCurrentSettings, kTypeKey, m_cmbDarstellung->currentText());
    m_cmbDarstellung->hide();
}

void frmMonatsgrafik::VerbindungszieleEinlesen()
{
    m_cmbVerbindung->addItems(monthTargets(shownSource(), m_monat, m_jahr));
}

void frmMonatsgrafik::userSwitched()
{
    // The lock goes over by reference, so the helper can hold back drawing during the refill and
    // release it before the selection that draws for the new user.
    refillTargetsAfterSwitch(m_cmbVerbindung, monthTargets(shownSource(), m_monat, m_jahr), m_auswahlGesperrt);
}

void frmMonatsgrafik::GrafikAktualisieren()
{
    // A text without a type code draws nothing, and the last chart stays.
    if (const auto type = chartTypeCode(m_cmbDarstellung->currentText()))
        GrafikZeichnen(*type);
}

void frmMonatsgrafik::GrafikZeichnen(int type)
{
    m_host.setBusyCursor(true);
    // isVisibleTo asks only whether the box itself is hidden within the form. isVisible would be
    // false as long as the form is not on screen, and a chart drawn by then would lose its shares.
    m_stacked = m_chkGestapelt->isChecked() && m_chkGestapelt->isVisibleTo(this);
    m_type = type;
    const format::ProgramValues v = programValues();
    m_data = readMonth(shownSource(), MonthQuery{type, m_monat, m_jahr, m_cmbVerbindung->currentText(), m_stacked}, v);
    // The method goes on after the warning, so the month name, the buttons and the totals line
    // still match the chosen month.
    if (!m_data.ok)
        m_s.boxes.warning(QStringLiteral("Die Verbindungen konnten nicht eingelesen werden.\n\n") + m_data.error,
                          QStringLiteral("Vantrel"), this);
    // Days without a value are skipped below and would otherwise keep the bar tops of the previous
    // drawing.
    m_balkenOben.fill(0);
    m_anteilOben.fill(0);
    m_axisTop = axisTop(type, m_data);
    if (m_axisTop) {
        for (int d = 1; d <= m_data.days; ++d) {
            const double value = barValue(type, m_data.day[size_t(d)]);
            if (value <= 0)
                continue;
            // Both tops start out equal, which is how an unstacked bar stays. A barTop of 640.4
            // puts 640 into both, and only stacking then replaces the share's top.
            m_balkenOben[size_t(d)] = m_anteilOben[size_t(d)] = int(std::nearbyint(barTop(value, *m_axisTop)));
            if (m_stacked)
                m_anteilOben[size_t(d)] = int(std::nearbyint(barTop(shareValue(type, m_data.day[size_t(d)]), *m_axisTop)));
        }
    }
    // A readout still showing would describe a bar of the previous data.
    m_hover.hide();
    m_grafik->lblToolTip()->hide();
    const QLocale german(QLocale::German, QLocale::Germany);
    // The month name is German whatever the system language, for example "März 2024".
    m_lblMonat->setText(german.standaloneMonthName(m_monat) + QLatin1Char(' ') + QString::number(m_jahr));
    const bool current = m_monat == today().month() && m_jahr == today().year();
    // Focus moves to the chart before cmdVor is disabled, because Qt passes the focus of a
    // disabled button on to another widget.
    if (current && isVisible())
        m_grafik->setFocus();
    // The current month is the last one that can be reached by stepping forward.
    m_cmdVor->setEnabled(!current);
    const QString summe = totalsLine(m_data, m_cmbVerbindung->currentText(), m_chkGestapelt->isChecked(), v);
    m_lblSumme->setVisible(!summe.isEmpty());
    m_lblSumme->setText(summe);
    m_lblSumme->adjustSize();
    // update() only queues the painting, so the canvas paints once this method has set the whole
    // state.
    m_grafik->update();
    m_host.setBusyCursor(false);
}

void frmMonatsgrafik::stepMonth(int delta)
{
    m_grafik->setFocus();
    // Counting from the first of the month carries the year along: December 2023 plus 1 gives
    // January 2024.
    const QDate next = QDate(m_jahr, m_monat, 1).addMonths(delta);
    m_monat = next.month();
    m_jahr = next.year();
    // Must be remembered before clear(), which also empties the current text.
    const QString target = m_cmbVerbindung->currentText();
    m_auswahlGesperrt = true;
    m_cmbVerbindung->clear();
    VerbindungszieleEinlesen();
    // A target the new month does not have leaves the box without a selection.
    m_cmbVerbindung->setCurrentIndex(m_cmbVerbindung->findText(target));
    m_auswahlGesperrt = false;
    // The changes made under the lock drew nothing, so the new month is drawn here once.
    GrafikAktualisieren();
}

void frmMonatsgrafik::cmdVor_Click()
{
    stepMonth(1);
}

void frmMonatsgrafik::cmdZurueck_Click()
{
    stepMonth(-1);
}

void frmMonatsgrafik::nextType()
{
    // After the last entry it starts again at the first: of five entries, index 4 leads to 0. The
    // drawing follows from the box's change signal, not from here.
    m_cmbDarstellung->setCurrentIndex((m_cmbDarstellung->currentIndex() + 1) % m_cmbDarstellung->count());
}

void frmMonatsgrafik::resizeEvent(QResizeEvent* event)
{
    StatisticsView::resizeEvent(event);
    placeChartHeader(m_band);
}

void frmMonatsgrafik::mouseMoveEvent(QMouseEvent* event)
{
    // Reached when the pointer is over the form's own area. Moves over the chart end in the
    // canvas, which does not pass them on.
    m_hover.hide();
    m_grafik->lblToolTip()->hide();
    StatisticsView::mouseMoveEvent(event);
}

} // namespace vantrel::app::statistics
