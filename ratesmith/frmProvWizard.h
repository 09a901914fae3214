#pragma once
#include <optional>
#include <QDate>
#include <QDialog>

#include "EditorServices.h"
#include "EditorState.h"
#include "ProviderStore.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::ratesmith {

// The add-tariff wizard: a tariff typed in (handed over to the properties
// dialog in wizard mode) or imported from a tariff exchange file.
class frmProvWizard : public QDialog {
    Q_OBJECT
public:
    frmProvWizard(const EditorState& state, EditorServices& services, settings::SettingsStore& settings,
                  const QDate& today, QWidget* parent = nullptr);

    // The page shown: 1 welcome, 2 file or not, 3 billing day, 4 finish,
    // 5 added, 10 name, 11 how a tariff is built.
    int state() const { return m_state; }
    QString tariffName() const { return m_tariffName; }
    // The properties dialog ended the editor (separator fault).
    bool endProgram() const { return m_endProgram; }

    // Shows the wizard modally until it closes. Not exec(): the wizard hides
    // while the properties dialog leads through a typed-in tariff.
    int runModal();

    void cmdWeiter_Click();
    void cmdZurueck_Click();
    void cmdDurchsuchen_Click();
    // "Abbrechen" and the close box: asks in states 3, 4, 10 and 11.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(int state);
    void filePage();
    void billingDayPage();
    void import();
    void namePage();
    void handOver();
    void finished(bool imported);
    void failed(const QString& text);

    const EditorState& m_st;
    EditorServices& m_services;
    settings::SettingsStore& m_settings;
    QDate m_today;
    ProviderStore m_store;
    int m_state = 1;
    QString m_tariffName = QStringLiteral("(Nicht aufgeführter Provider)");
    int m_billingDay = 0;
    std::optional<QDate> m_nextBilling;
    bool m_endProgram = false;

    QStackedWidget* m_pages;
    QWidget* pic1;
    QWidget* pic2;
    QWidget* pic3;
    QWidget* pic4;
    QWidget* pic5;
    QWidget* pic10;
    QWidget* pic11;
    QRadioButton* optKeineTarifdatei;
    QRadioButton* optTarifdatei;
    QLineEdit* txtTarifdateiPfad;
    QPushButton* cmdDurchsuchen;
    QLabel* lblFreistunden;
    QLineEdit* txtAbschluss;
    QLabel* Label7;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLineEdit* txtProvider;
    QLabel* Label14;
    QPushButton* cmdZurueck;
    QPushButton* cmdWeiter;
    QPushButton* Command3;
};

} // namespace vantrel::ratesmith
