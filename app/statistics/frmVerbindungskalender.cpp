/*
 * Shows one week as seven day columns along a 24-hour axis and fills the spans in which
 * connections existed. Loading or stepping sets m_weekStart and refills the target list;
 * KalenderZeichnen then reads the week, turns its rows into m_blocks and asks the canvas to
 * repaint, which reads this state back from the form. Keys and the mouse wheel, whether they
 * arrive at the canvas or the form, end in clicks on the two step buttons and so in stepWeek.
 * m_auswahlGesperrt holds back drawing while the code itself changes the controls.
 */
#include "frmVerbindungskalender.h"

#include "StatisticsHost.h"
#include "shell/LogOnValues.h"

#include "format/LocaleTable.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace vantrel::app::statistics {

namespace {

const QString kAlleKalender = QStringLiteral("(Alle)");
const QString kGridKey = QStringLiteral("ConnectionsCalendarShowGrid");
const QString kTwoColoursKey = QStringLiteral("ConnectionsCalendarTwoColors");
// Converts twips to pixels at 15 twips each; adding 7 rounds to the nearest pixel for values from
// zero up. 1000 gives 1007 / 15 = 67, and 192 gives 13.
int calendarPx(int twips) { return (twips + 7) / 15; }

const QColor kOffline(255, 255, 232);
const QColor kFrame(164, 164, 164);
struct BlockColours {
    QColor fill, at8, at16;
};
// Indexed by the colourSet of a block, which therefore has to be 0 or 1. The legend takes its
// colours from the same two fills.
const BlockColours kSets[2] = {{QColor(0, 78, 152), QColor(0, 97, 185), QColor(0, 88, 168)},
                               {QColor(0, 123, 234), QColor(26, 146, 255), QColor(13, 131, 249)}};

QWidget* legendShape(QWidget* parent, const char* name, const QColor& fill)
{
    auto* shape = new QFrame(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setAutoFillBackground(true);
    // The border repeats kFrame as text, so a change of the frame colour has to be made in both
    // places.
    shape->setStyleSheet(QStringLiteral("background: %1; border: 1px solid rgb(164,164,164);").arg(fill.name()));
    shape->resize(22, 12);
    return shape;
}

} // namespace

// ---------------------------------------------------------------- the chart

CalendarCanvas::CalendarCanvas(frmVerbindungskalender& form, QWidget* parent) : ChartBox(parent), m_form(form)
{
}

// Works in chart units that toPixels maps to the current size. The order matters: column
// backgrounds first, grid lines over them, then the frames, and the connection blocks last so that
// they cover the grid.
void CalendarCanvas::paintEvent(QPaintEvent*)
{
    const frmVerbindungskalender& f = m_form;
    // Without a valid week start there are no dates to label, so nothing is painted.
    if (!f.m_weekStart.isValid())
        return;
    QPainter p(this);
    const auto line = [&](double x1, double y1, double x2, double y2, const QColor& c) {
        // Width 0 is a cosmetic pen in Qt: the line stays one pixel wide at every chart size.
        p.setPen(QPen(c, 0));
        p.drawLine(toPixels(x1, y1), toPixels(x2, y2));
    };
    const auto box = [&](double x1, double y1, double x2, double y2) { return QRectF(toPixels(x1, y1), toPixels(x2, y2)).normalized(); };
    QFont font = p.font();
    // Both limits must be exceeded, 600 px in width and 300 px in height. The starting size of 600
    // × 300 gives exactly 9000 and 4500 and so still gets the small font.
    const bool large = width() * 15 > 9000 && height() * 15 > 4500;
    font.setPointSizeF(large ? 8.0 : 6.5);
    p.setFont(font);
    // Label shift and inset: the top labels go to the edge on small screens.
    const double shift = std::nearbyint(width() * 15 / 500.0);
    const int screenWidth = screen() ? screen()->size().width() : 1024;
    // Zero applies to screens below 900 px without small fonts and to those exactly 640 px wide.
    // It also thins out the hour labels further down. The fallback width of 1024 leads to 50.
    const double inset = ((!f.smallFonts() && screenWidth < 900) || screenWidth == 640) ? 0 : 50;
    const auto& table = format::localeTable(f.m_s.values.bLand);
    for (int i = 1; i <= 7; ++i) {
        const QDate date = f.m_weekStart.addDays(i - 1);
        p.setPen(i >= 6 ? QColor(144, 12, 16) : QColor(Qt::black));
        // Column 1 is the week start and takes day name 0, and columns 6 and 7 are red, so the
        // name table has to begin with the same weekday as m_weekStart.
        const QString label = table.shortDayNames[size_t(i - 1)] + QStringLiteral(", ") + date.toString(QStringLiteral("dd.MM."));
        // The rectangle only anchors the text: its size is in pixels, and TextDontClip lets a
        // longer label run past it.
        p.drawText(QRectF(toPixels(250 + 450 * i + shift, 1820), QSizeF(400, 40)), Qt::TextDontClip, label);
        p.drawText(QRectF(toPixels(250 + 450 * i + shift, inset), QSizeF(400, 40)), Qt::TextDontClip, label);
    }
    QFont small = font;
    small.setPointSizeF(6.5);
    p.setFont(small);
    p.setPen(Qt::black);
    p.drawText(QRectF(toPixels(250, inset), QSizeF(100, 40)), Qt::TextDontClip, QStringLiteral("Uhr"));
    const QColor shadow = palette().color(QPalette::Dark);
    // The hour axis, with two short strokes that form an arrowhead at its lower end.
    line(305, 1770, 305, 125, shadow);
    line(280, 1750, 305, 1770, shadow);
    line(335, 1750, 305, 1770, shadow);
    for (int i = 1; i <= 7; ++i)
        p.fillRect(box(calendarColumnX(i), 138, calendarColumnX(i) + 200, 1770), kOffline);
    const bool grid = f.m_chkStundenraster->isChecked();
    const QFontMetricsF metrics(small);
    // Runs from hour 24 at y = 1772 up to hour 0 at y = 1772 - 24 * 68 = 140, 68 units per hour;
    // noon lies at 956. A change of this scale must also reach the y values of the blocks, which
    // are drawn on the same axis.
    for (int k = 0; k <= 24; ++k) {
        const int hour = 24 - k;
        const double y = 1772 - 68 * k;
        // With the grid on, each hour gets a pale line across the week, darker at 12; with it off,
        // just a tick on the axis remains.
        if (grid) {
            line(287, y, 325, y, QColor(224, 224, 224));
            line(370, y, 3650, y, hour == 12 ? QColor(200, 200, 200) : QColor(235, 235, 235));
        } else {
            line(287, y, 325, y, QColor(128, 128, 128));
        }
        // With the tight layout only even hours are labelled; the lines and ticks above are still
        // drawn for the odd ones.
        if (inset == 0 && hour % 2 != 0)
            continue;
        const QPointF at = toPixels(270, y);
        p.setPen(Qt::black);
        // The box ends at the axis and is centred on the line, so one-digit and two-digit hours
        // share their right edge.
        p.drawText(QRectF(at.x() - 100, at.y() - metrics.height() / 2, 100, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(hour));
    }
    // imgMorgen and imgAbend beside the hour axis: a sun by the morning, a moon by the evening.
    const double iconX = toPixels(330, 0).x() + 4;
    // On the hour scale the icons start at (450 - 140) / 68, about half past four, and at (1500 -
    // 140) / 68 = 20 o'clock.
    const QPointF morning(iconX, toPixels(0, 450).y()), evening(iconX, toPixels(0, 1500).y());
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(230, 140, 0), 1));
    p.setBrush(QColor(255, 204, 0));
    p.drawEllipse(QRectF(morning, QSizeF(14, 14)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 90, 160));
    p.drawEllipse(QRectF(evening, QSizeF(14, 14)));
    p.setBrush(Qt::white);
    // A white disc shifted over the blue one leaves a crescent; this works only as long as the
    // background is white too.
    p.drawEllipse(QRectF(evening + QPointF(5, -2), QSizeF(13, 13)));
    p.setRenderHint(QPainter::Antialiasing, false);
    // The white brush must go before the frames are drawn, or drawRect would fill the columns and
    // hide their background and grid.
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 7; ++i) {
        p.setPen(QPen(kFrame, 0));
        p.drawRect(box(calendarColumnX(i), 140, calendarColumnX(i) + 200, 1770));
    }
    for (const CalendarBlock& b : f.m_blocks) {
        const double x = calendarColumnX(b.column);
        const BlockColours& c = kSets[b.colourSet];
        p.fillRect(box(x, b.y1, x + 200, b.y2), c.fill);
        line(x + 8, b.y1, x + 8, b.y2, c.at8);
        line(x + 16, b.y1, x + 16, b.y2, c.at16);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box(x, b.y1, x + 200, b.y2));
    }
}

void CalendarCanvas::keyPressEvent(QKeyEvent* event)
{
    // A key that does not navigate goes to the base class, which leaves it to the parent widget.
    if (!m_form.navigationKey(event->key()))
        QWidget::keyPressEvent(event);
}

void CalendarCanvas::wheelEvent(QWheelEvent* event)
{
    m_form.wheel(event->angleDelta().y());
    // Accepting keeps the event from travelling on to the form, whose own wheelEvent would step a
    // second week.
    event->accept();
}

// ---------------------------------------------------------------- the form

frmVerbindungskalender::frmVerbindungskalender(StatisticsHost& host, StatisticsServices services, QWidget* parent)
    : StatisticsView(host, services, QStringLiteral("picVerbindungskalender"),
                     QStringLiteral("Der Verbindungskalender zeigt blau eingefärbt diejenigen Zeiträume im Tagesverlauf auf, "
                                    "in denen Verbindungen bestanden."),
                     parent)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_band = headerBand({{"Label4", "Woche", 192}, {"Label2", "Verbindungsziel", 2280}, {"Label5", "Optionen", 5076}}, 672);

    m_cmdZurueck = stepButton("cmdZurück", Qt::LeftArrow, QStringLiteral("Woche zurück  (BILD-AUF-TASTE)"), calendarPx(192), calendarPx(1000));
    m_lblWoche = new QLabel(QStringLiteral("Diese Woche"), this);
    m_lblWoche->setObjectName(QStringLiteral("lblWoche"));
    m_lblWoche->setAlignment(Qt::AlignCenter);
    m_lblWoche->setGeometry(calendarPx(192) + 26, calendarPx(1000), 84, 22);
    // The caption between the buttons starts at 26 and is 84 wide, so it ends at 110 and leaves 2
    // px before this button at 112.
    m_cmdVor = stepButton("cmdVor", Qt::RightArrow, QStringLiteral("Woche vor  (BILD-AB-TASTE)"), calendarPx(192) + 112, calendarPx(1000));
    m_cmdVor->setEnabled(false);
    m_lblMonat = new QLabel(this);
    m_lblMonat->setObjectName(QStringLiteral("lblMonat"));
    m_lblMonat->setGeometry(calendarPx(192), calendarPx(1000) + 26, calendarPx(2000), 20);

    m_cmbVerbindung = new QComboBox(this);
    m_cmbVerbindung->setObjectName(QStringLiteral("cmbVerbindung"));
    m_cmbVerbindung->setMaxVisibleItems(18);
    m_cmbVerbindung->setGeometry(calendarPx(2280), calendarPx(980), calendarPx(2304), m_cmbVerbindung->sizeHint().height());

    m_chkStundenraster = new QCheckBox(QStringLiteral("Stundenraster"), this);
    m_chkStundenraster->setObjectName(QStringLiteral("chkStundenraster"));
    // Set before the signals are connected, so this default is not written to the settings. load()
    // relies on it and only ever clears the box.
    m_chkStundenraster->setChecked(true);
    m_chkStundenraster->move(calendarPx(5076), calendarPx(960));
    m_chkStundenraster->adjustSize();
    m_chkAbwechselnd = new QCheckBox(QStringLiteral("Verbindungen abwechselnd einfärben"), this);
    m_chkAbwechselnd->setObjectName(QStringLiteral("chkAbwechselnd"));
    m_chkAbwechselnd->move(calendarPx(5076), calendarPx(960) + m_chkStundenraster->height());
    m_chkAbwechselnd->adjustSize();

    // The legend: offline background, the online blue (and the second blue).
    const int legendY = calendarPx(960) + 2 * m_chkStundenraster->height() + 4;
    int x = calendarPx(5076);
    legendShape(this, "shpOffline", kOffline)->move(x, legendY + 3);
    auto* label1 = new QLabel(QStringLiteral("= Offline-Zeiten"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->move(x + 26, legendY);
    label1->adjustSize();
    x += 26 + label1->width() + 12;
    legendShape(this, "shpOnline", kSets[0].fill)->move(x, legendY + 3);
    m_label3 = new QLabel(QStringLiteral("= Online-Zeiten"), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->move(x + 26, legendY);
    m_label3->adjustSize();
    m_shpOnlineAbwechselnd = legendShape(this, "shpOnlineAbwechselnd", kSets[1].fill);
    // This swatch lies where the text of Label3 normally continues. It fits only once
    // twoColoursClicked has shortened that text to "und", which is why it starts hidden.
    m_shpOnlineAbwechselnd->move(x + 26 + QFontMetrics(m_label3->font()).horizontalAdvance(QStringLiteral("und ")), legendY + 3);
    m_shpOnlineAbwechselnd->hide();
    m_lblOnlineAbwechselnd = new QLabel(QStringLiteral("= Online-Zeiten"), this);
    m_lblOnlineAbwechselnd->setObjectName(QStringLiteral("lblOnlineAbwechselnd"));
    m_lblOnlineAbwechselnd->move(m_shpOnlineAbwechselnd->x() + 26, legendY);
    m_lblOnlineAbwechselnd->adjustSize();
    m_lblOnlineAbwechselnd->hide();

    m_grafik = new CalendarCanvas(*this, this);
    m_grafik->move(calendarPx(36), legendY + 26);
    m_grafik->resize(600, 300);

    connect(m_cmdVor, &QToolButton::clicked, this, &frmVerbindungskalender::cmdVor_Click);
    connect(m_cmdZurueck, &QToolButton::clicked, this, &frmVerbindungskalender::cmdZurueck_Click);
    // currentIndexChanged also fires when the code fills or clears the box; the lock keeps those
    // changes from reading the week each time.
    connect(m_cmbVerbindung, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_auswahlGesperrt)
            KalenderZeichnen();
    });
    connect(m_chkStundenraster, &QCheckBox::toggled, this, [this] { gridClicked(); });
    connect(m_chkAbwechselnd, &QCheckBox::toggled, this, [this] { twoColoursClicked(); });
}

QDate frmVerbindungskalender::today() const
{
    return m_s.clock.now().date();
}

bool frmVerbindungskalender::smallFonts() const
{
    return m_s.values.fSmallFonts;
}

void frmVerbindungskalender::load()
{
    m_host.setBusyCursor(true);
    m_weekStart = calendarWeekStart(today());
    offerUserChoice();
    const QString cs = m_s.values.sSectionCurrentSettings;
    {
        // The stored options, without drawing before the targets are there.
        m_auswahlGesperrt = true;
        // Text that is not a number converts to 0 and so switches the grid off, while any other
        // number leaves it on. The option below is stricter: only a value equal to 1 switches it
        // on.
        if (m_s.settings.get(cs, kGridKey, QStringLiteral("1")).trimmed().toDouble() == 0)
            m_chkStundenraster->setChecked(false);
        // Changing a check box here still runs its toggled handler, which updates the legend and
        // saves the value again; only the drawing is held back.
        if (m_s.settings.get(cs, kTwoColoursKey, QStringLiteral("0")).trimmed().toDouble() == 1)
            m_chkAbwechselnd->setChecked(true);
        VerbindungszieleEinlesen();
        m_cmbVerbindung->setCurrentIndex(0);
        m_auswahlGesperrt = false;
    }
    // KalenderZeichnen sets and clears the busy cursor itself, so this pair is closed first and
    // the two do not nest.
    m_host.setBusyCursor(false);
    KalenderZeichnen();
}

// Only appends, so the box has to be empty beforehand. Callers set m_auswahlGesperrt around it,
// because filling an empty box selects an entry and raises the change signal.
void frmVerbindungskalender::VerbindungszieleEinlesen()
{
    m_cmbVerbindung->addItems(calendarTargets(shownSource()));
}

void frmVerbindungskalender::GrafikAktualisieren()
{
    KalenderZeichnen();
}

void frmVerbindungskalender::KalenderZeichnen()
{
    m_host.setBusyCursor(true);
    const WeekResult week = readWeek(shownSource(), m_weekStart, m_cmbVerbindung->currentText());
    // After the warning the method carries on with the rows the result holds, so caption and chart
    // still move to the chosen week.
    if (!week.ok)
        m_s.boxes.warning(QStringLiteral("Die Verbindungen konnten nicht eingelesen werden.\n\n") + week.error,
                          QStringLiteral("Vantrel"), this);
    m_blocks = calendarBlocks(week.rows, m_weekStart, m_chkAbwechselnd->isChecked());
    m_lblMonat->setText(weekCaption(m_weekStart));
    m_lblMonat->adjustSize();
    // update() only schedules the painting, so m_blocks and m_weekStart have to stay consistent
    // until the event loop gets to it.
    m_grafik->update();
    m_host.setBusyCursor(false);
    // Focus goes to the chart so that the arrow and page keys step weeks instead of changing the
    // selection in the combo box.
    if (isVisible())
        m_grafik->setFocus();
}

void frmVerbindungskalender::stepWeek(int days)
{
    m_grafik->setFocus();
    m_weekStart = m_weekStart.addDays(days);
    m_lblWoche->setText(weekDistanceText(m_weekStart, today()));
    // After a step back there is always a later week to return to.
    if (days < 0)
        m_cmdVor->setEnabled(true);
    const QString target = m_cmbVerbindung->currentText();
    // Locked while the list is rebuilt: clear() and the refill change the index, and each change
    // would otherwise draw with a passing selection.
    m_auswahlGesperrt = true;
    m_cmbVerbindung->clear();
    VerbindungszieleEinlesen();
    // Keeps the chosen target across the step; findText gives -1 if it is no longer listed, and
    // the first entry takes its place.
    const int again = m_cmbVerbindung->findText(target);
    m_cmbVerbindung->setCurrentIndex(again >= 0 ? again : 0);
    m_auswahlGesperrt = false;
    KalenderZeichnen();
    // Blocks stepping into a week that has not begun. If today is the 14th and the week shown
    // starts on the 12th, the next would start on the 19th, so the button is disabled; from a week
    // starting on the 5th, the 12th can still be reached.
    if (days > 0 && m_weekStart.addDays(7) > today())
        m_cmdVor->setEnabled(false);
}

void frmVerbindungskalender::cmdVor_Click()
{
    stepWeek(7);
}

void frmVerbindungskalender::cmdZurueck_Click()
{
    stepWeek(-7);
}

bool frmVerbindungskalender::navigationKey(int key)
{
    if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_PageUp) {
        m_cmdZurueck->click();
        return true;
    }
    // A forward key counts as handled even when the button is disabled, so it does not fall
    // through to the base class at the current week.
    if (key == Qt::Key_Right || key == Qt::Key_Down || key == Qt::Key_PageDown) {
        if (m_cmdVor->isEnabled())
            m_cmdVor->click();
        return true;
    }
    return false;
}

void frmVerbindungskalender::wheel(int rotation)
{
    // Only the sign of the angle counts: -120 and -240 both step a single week forward.
    if (rotation < 0) {
        if (m_cmdVor->isEnabled())
            m_cmdVor->click();
    } else {
        m_cmdZurueck->click();
    }
}

void frmVerbindungskalender::gridClicked()
{
    m_s.settings.save(m_s.values.sSectionCurrentSettings, kGridKey,
                      m_chkStundenraster->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The value is saved even while the lock is set or the form is hidden; only the redraw depends
    // on both.
    if (isVisible() && !m_auswahlGesperrt)
        KalenderZeichnen();
}

void frmVerbindungskalender::twoColoursClicked()
{
    const bool on = m_chkAbwechselnd->isChecked();
    m_shpOnlineAbwechselnd->setVisible(on);
    m_lblOnlineAbwechselnd->setVisible(on);
    // With two colours the legend reads as one phrase: first swatch, "und", second swatch, "=
    // Online-Zeiten".
    m_label3->setText(on ? QStringLiteral("und") : QStringLiteral("= Online-Zeiten"));
    m_label3->adjustSize();
    m_s.settings.save(m_s.values.sSectionCurrentSettings, kTwoColoursKey, on ? QStringLiteral("1") : QStringLiteral("0"));
    // A plain repaint would not do: the colour set is fixed when calendarBlocks builds the blocks,
    // so they have to be built again.
    if (isVisible() && !m_auswahlGesperrt)
        KalenderZeichnen();
}

void frmVerbindungskalender::userSwitched()
{
    refillTargetsAfterSwitch(m_cmbVerbindung, calendarTargets(shownSource()), m_auswahlGesperrt);
}

void frmVerbindungskalender::resizeEvent(QResizeEvent* event)
{
    StatisticsView::resizeEvent(event);
    placeChartHeader(m_band);
}

void frmVerbindungskalender::keyPressEvent(QKeyEvent* event)
{
    // Serves the keys that reach the form itself, for example while the chart does not have the
    // focus.
    if (!navigationKey(event->key()))
        StatisticsView::keyPressEvent(event);
}

void frmVerbindungskalender::wheelEvent(QWheelEvent* event)
{
    wheel(event->angleDelta().y());
    event->accept();
}

} // namespace vantrel::app::statistics
