#pragma once
#include <QDialog>
#include <QFrame>

#include "CategoryList.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app::lists {

class ListsHost;

// The area "Kategorien": the container picKategorien with the list Liste. The main
// window presses the hidden buttons Command2 (add), cmdBearbeiten (edit) and
// Command3 (remove); renaming happens in place in the list.
class frmKategorien : public QFrame {
    Q_OBJECT
public:
    frmKategorien(ListsHost& host, sys::MessageBoxService& boxes, CategoryStore store, QWidget* parent);

    void KategorienlisteAktualisieren();   // empties and refills the list
    void Command2_Click();
    void cmdBearbeiten_Click();
    void Command3_Click();

    QTreeWidget* Liste;
    QPushButton* cmdBearbeiten;
    QPushButton* Command2;
    QPushButton* Command3;

private:
    void showEditor(const QString& oldName, const QString& description);
    void renamed(QTreeWidgetItem* item, int column);
    void categoryChanged();

    ListsHost& m_host;
    sys::MessageBoxService& m_boxes;
    CategoryStore m_store;
    bool m_filling = false;
};

// Adds a category (oldkat empty) or edits the one named oldkat.
class frmKategorieNeu : public QDialog {
    Q_OBJECT
public:
    frmKategorieNeu(sys::MessageBoxService& boxes, const CategoryStore& store, QString oldkat, QWidget* parent);
    void Command1_Click();

    QLineEdit* txtKategorie;
    QPlainTextEdit* txtBeschreibung;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    sys::MessageBoxService& m_boxes;
    const CategoryStore& m_store;
    QString m_oldkat;
};

} // namespace vantrel::app::lists
