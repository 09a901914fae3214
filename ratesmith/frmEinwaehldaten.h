#pragma once
#include <vector>
#include <QDialog>

#include "EditorServices.h"
#include "EditorState.h"
#include "ProviderStore.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace vantrel::ratesmith {

// The dial-in numbers of one tariff. Adding, editing and removing change only
// the list; "OK" replaces the tariff's rows by the list, "Abbrechen" drops it.
class frmEinwaehldaten : public QDialog {
    Q_OBJECT
public:
    frmEinwaehldaten(const EditorState& state, EditorServices& services, const ProviderStore& store,
                     const QString& tariff, QWidget* parent = nullptr);

    // Fills the list from the database; false (message shown) when it cannot be read.
    bool load();
    std::vector<DialInNumber> numbers() const { return m_numbers; }

    void cmdHinzufuegen_Click();
    void cmdBearbeiten_Click();
    void cmdEntfernen_Click();
    void Command2_Click();   // "OK"

private:
    void refill();
    void editAt(int index);   // -1: a new number
    bool reportError(const db::DbError& e);

    const EditorState& m_state;
    EditorServices& m_services;
    ProviderStore m_store;   // a path only: a copy
    QString m_tariff;
    std::vector<DialInNumber> m_numbers;
    QTabWidget* TabStrip1;
    QLabel* Label1;
    QTreeWidget* Liste;
    QPushButton* cmdHinzufuegen;
    QPushButton* cmdBearbeiten;
    QPushButton* cmdEntfernen;
    QPushButton* Command2;
    QPushButton* Command1;
};

} // namespace vantrel::ratesmith
