#pragma once
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <vector>

#include "ChartPeriods.h"
#include "ChartState.h"

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSizeGrip;
class QTabBar;
class QTimer;
class QTreeWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }

namespace vantrel::ratescope {

class ChartServices;
class ChartView;
class frmTariftree;

// The chart window: the title band with the shown tariff, the length of the
// connection, the three views and the menus. The arithmetic lives in
// ChartPeriods and ChartDrawing; this form forwards and shows.
class frmRatescope : public QMainWindow {
    Q_OBJECT
public:
    struct Deps {
        ChartServices& services;
        settings::SettingsStore& settings;
        sys::Clock& clock;
    };
    frmRatescope(ChartState state, Deps deps, QWidget* parent = nullptr);
    ~frmRatescope() override;

    // The rest of the start-up (favourites, the tariff, the placement); the
    // window is shown by the caller.
    void Form_Load();

    ChartState& state() { return m_s; }

    // Shows the tariff of `selpath` (start-up, tree, favourites, pop-up menu).
    void NewSelection(const QString& selpath);
    void RereadFavorites() { FavoritenEinlesen(); }
    void RunTimer();
    void GrafikZeichnen();
    void TarifzeitenlisteFuellen();
    int TagtypErmitteln();

    // Menu commands (public: the tree's pop-up menu and the tests use them).
    void mnuFavoritenHinzufuegen_Click();
    void mnuEigenschaften_Click();
    void mnuNeuesFenster_Click();
    void mnuKopieren_Click();
    void mnuFavoritenVerwalten_Click();
    void mnuInfo_Click();
    void lblTarifzone_MouseDown();
    void selectTab(int index);
    void chooseDayType(int tagtyp);
    void chooseVariant(int variant);
    void Timer1_Timer();
    void setDurationText(const QString& text);

    // The hover frame of the title: raised (hover), pressed (tree open) or none.
    enum class TitleFrame { None, Raised, Pressed };
    void setTitleFrame(TitleFrame f);

    ChartView* Grafik() const { return m_grafik; }
    QTreeWidget* Liste() const { return m_liste; }
    QComboBox* cmbDauer() const { return m_cmbDauer; }
    QTabBar* TabStrip1() const { return m_tabs; }
    QLabel* lblTarifzone() const { return m_lblTarifzone; }
    QLabel* Label2() const { return m_label2; }
    QMenu* mnuP() const { return m_mnuP; }
    QMenu* mnuFavoriten() const { return m_mnuFavoriten; }
    QAction* action(const QString& name) const;
    frmTariftree* tree();
    QString tabKey() const;
    TitleFrame titleFrame() const { return m_titleFrame; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildControls();
    void FavoritenEinlesen();
    void TabStrip1_Click();
    void cmbDauer_Change();
    void cmbDauer_Click();
    void Form_Resize();
    void Form_Unload();
    bool readPeriods();
    void markDayType(int tagtyp);
    void markView(int position);

    ChartState m_s;
    Deps m_d;
    bool m_loading = true;
    QDate m_holidayMessageDate;
    std::unique_ptr<DayTypeSource> m_dayTypes;

    QFrame* m_picture1 = nullptr;
    QLabel* m_lblTarifzone = nullptr;
    QLabel* m_lblArrow = nullptr;
    QFrame* m_shape1 = nullptr;
    QLabel* m_lblNetzkennzahl = nullptr;
    QLabel* m_imgFlagge = nullptr;
    QWidget* m_picKosten = nullptr;
    QLabel* m_label2 = nullptr;
    QComboBox* m_cmbDauer = nullptr;
    QLabel* m_label3 = nullptr;
    QTabBar* m_tabs = nullptr;
    QFrame* m_tabPage = nullptr;
    QWidget* m_picture2 = nullptr;
    ChartView* m_grafik = nullptr;
    QWidget* m_picListe = nullptr;
    QTreeWidget* m_liste = nullptr;
    QSizeGrip* m_grip = nullptr;
    QTimer* m_timer1 = nullptr;
    TitleFrame m_titleFrame = TitleFrame::None;

    QMenu* m_mnuP = nullptr;
    QMenu* m_mnuTag = nullptr;
    QMenu* m_mnuTarifvariante = nullptr;
    QMenu* m_mnuFavoriten = nullptr;
    QActionGroup* m_dayGroup = nullptr;
    QActionGroup* m_viewGroup = nullptr;
    QActionGroup* m_variantGroup = nullptr;
    std::vector<QAction*> m_favoriteItems;   // mnuFavoritenListe 1..30
    QPointer<frmTariftree> m_tree;
};

} // namespace vantrel::ratescope
