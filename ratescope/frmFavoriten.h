#pragma once
#include <QDialog>

#include "Favorites.h"

class QListWidget;
class QPushButton;

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::ratescope {

class ChartServices;

// "Favoriten verwalten": reorder, separate and remove the favourites. OK
// stores the list (the caller then rebuilds its menu).
class frmFavoriten : public QDialog {
    Q_OBJECT
public:
    frmFavoriten(settings::SettingsStore& settings, QString section, ChartServices& services, bool tahoma,
                 QWidget* parent = nullptr);

    QListWidget* Liste() const { return m_liste; }
    QPushButton* button(const QString& name) const;
    const FavoritesEditor& editor() const { return m_editor; }

    void cmdUp_Click();
    void cmdDown_Click();
    void Command3_Click();   // Trennlinie einfügen
    void Command5_Click();   // Entfernen
    void Command2_Click();   // OK

private:
    void showList();

    settings::SettingsStore& m_settings;
    QString m_section;
    ChartServices& m_services;
    FavoritesEditor m_editor;
    QListWidget* m_liste = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_separator = nullptr;
    QPushButton* m_remove = nullptr;
};

} // namespace vantrel::ratescope
