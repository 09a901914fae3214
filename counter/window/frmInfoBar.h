#pragma once
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <functional>

#include "meter/MeterState.h"
#include "window/InfoBarLayout.h"

class QAction;
class QScreen;

namespace vantrel::window {

// The bar of RestPr: a filled part of `value` out of `maximum`, in one of three colours.
class RestBar : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setScale(int maximum) { m_max = maximum > 0 ? maximum : 1; update(); }
    void setBar(int value, int colour) { m_value = value; m_colour = colour; update(); }
    void clear() { m_value = 0; update(); }
    int maximum() const { return m_max; }
    int value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_max = 60;
    int m_value = 0;
    int m_colour = 0;   // 0 highlight, 1 button shadow, 2 red (2422)
};

// The info bar's ten tool bar buttons (separators at 3, 5 and 9), with their tool
// tips and pictures; 1, 6 and 7 are check buttons. Also the sample in the options.
QList<QAction*> addInfoBarButtons(QToolBar* bar);

// Writes a field's text; when it is wider than the field at the field's own size, a
// smaller size (not below 7 pixels) is taken, as the old bar's narrow fonts left room.
void fitLabelText(QLabel* label, const QString& text);

// What the info bar asks of the meter window.
struct InfoBarHost {
    std::function<void(bool stayPut)> flightChanged;      // button 1
    std::function<void()> openOptions;                    // button 2
    std::function<void()> showManagement;                 // button 4 (mnuTrayVerbindungsordner)
    std::function<void()> toggleAutoTrennen;              // button 6
    std::function<void()> toggleRechtzeitigTrennen;       // button 7
    std::function<void()> hangUp;                         // button 8
    std::function<void()> unloaded;                       // fInfoBarShown := False, menu text, button 1 up
    std::function<void()> flightSound;                    // "Flucht.wav", not waited for
};

// Load settings of the info bar that come from the connection and the counter.
struct InfoBarLoad {
    InfoBarOptions options;
    bool smallFonts = false;
    bool isdn = false;
    QString tarifzone;
    bool rechtzeitigTrennen = false;        // mnuTrayRechtzeitigTrennen checked
    bool autoTrennen = false;               // mnuTrayAutoTrennen checked
    bool volumeBarVisible = false;          // prgDatenvolumen visible
    int screenWidth = 0, screenHeight = 0;  // twips; 0 = the primary screen
};

// The always-on-top info bar frmInfoBar.
class frmInfoBar : public QWidget {
    Q_OBJECT
public:
    frmInfoBar(const InfoBarLoad& load, const meter::MeterState& s, InfoBarHost host, QWidget* parent = nullptr);
    ~frmInfoBar() override;

    // The tick's step 14: the fields.
    void showFields(const meter::MeterState& s, int unitWarningSek, int currencyDecimals, int bLand);
    void RecalcScreenDimensions();
    // The screen's size changed (twips; 0 = read the primary screen): the values of
    // RecalcScreenDimensions, and the bar comes back onto the screen when it left it.
    void screenSizeChanged(int screenWidth, int screenHeight);
    void restReset(int maximum);          // the rest bar cleared and scaled

    InfoBarOptions& options() { return m_o; }
    const InfoBarGeometry& geometryTwips() const { return m_g; }
    bool unfolded() const { return m_unfolded; }
    void setUnfolded(bool on);
    // Flight from the mouse (Ctrl held: none).
    void flee(bool ctrlDown);
    bool isButtonVisible(int index) const;
    bool isButtonChecked(int index) const;
    void setButtonChecked(int index, bool on);
    QAction* button(int index) const;

    QFrame* Frame1 = nullptr;
    QLabel* lblZeit = nullptr;
    QLabel* lblGeld = nullptr;
    QLabel* lblGeldSumme = nullptr;
    QLabel* lblSummenzeitraum = nullptr;
    QLabel* lblRestzeit = nullptr;
    QFrame* Image1 = nullptr;
    RestBar* RestPr = nullptr;
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QToolBar* tlbInfoBar = nullptr;
    QTimer* tmrInfoBar = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void layoutControls();
    void applySize(bool unfolded);
    void revealTick();
    void watchScreen(QScreen* screen);

    InfoBarLoad m_load;
    InfoBarOptions m_o;
    InfoBarGeometry m_g;
    InfoBarHost m_host;
    int m_sw = 0, m_sh = 0;               // twips
    bool m_unfolded = false;
    bool m_redFlag = false;
    bool m_fleeing = false;
    bool m_revealing = false;
    bool m_buttonOpenedWindow = false;
    QPointer<QWidget> m_foregroundBefore;
    QList<QAction*> m_buttons;            // index 1..10 at [0..9]
    QPoint m_dragOffset;
    QMetaObject::Connection m_screenWatch;
};

} // namespace vantrel::window
