/*
 * Declares a dialog whose state is one step number plus the widgets' own contents. The caller
 * passes in what to rate and the services to use; the request is copied, but the port, message
 * boxes, settings and clock are kept as references and must outlive the dialog. step() and the
 * public widget pointers let outside code read the state, while the moves between steps stay
 * private.
 */
#pragma once
#include "Rating.h"

#include "ui/CToolTip.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; }

namespace vantrel::online {

// The tariff rating wizard: welcome, explanation, start choice, one or two ratings with
// their comment pages, sending, end.
class frmProviderBewerten : public QDialog {
    Q_OBJECT
public:
    // An empty sProviderToRate2 means that there is just one tariff to rate. The two permission
    // flags decide separately for each tariff whether it gets a comment page.
    struct Request {
        QString sProviderToRate, sProviderToRate2;
        bool fProviderKommentarBerechtigung = false, fProviderKommentarBerechtigung2 = false;
        bool fManuellAusgefuehrt = false;
    };
    frmProviderBewerten(const Request& request, RatingPort& port, sys::MessageBoxService& boxes,
                        settings::SettingsStore& settings, sys::Clock& clock, QString userKey, ServerAddress server,
                        ProxyChoice proxy, QWidget* parent = nullptr);

    int step() const { return iSchritt; }
    static QString markText(int mark);

    QLabel* lblHeader = nullptr;
    QStackedWidget* pages = nullptr;
    QLabel* lblWillkommensInfo = nullptr;
    QCheckBox* chkNichtMehrAnzeigen = nullptr;
    QLabel* lblInfo1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* optBewerten = nullptr;
    QRadioButton* optVerschieben = nullptr;
    QRadioButton* optNichtBewerten = nullptr;
    QLabel* lblBewertungDesc = nullptr;
    QLabel* lblErreichbarkeit = nullptr;
    QLabel* lblGeschwindigkeit = nullptr;
    QSlider* sldErreichbarkeit = nullptr;
    QSlider* sldGeschwindigkeit = nullptr;
    QLabel* lblKommentarDesc = nullptr;
    QLabel* lblKommentar = nullptr;
    QPlainTextEdit* txtKommentar = nullptr;
    QLabel* lblAbschluss = nullptr;
    QCheckBox* chkWiederErinnern = nullptr;
    QPushButton* cmdWeiter = nullptr;
    QPushButton* Command3 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void weiter();
    void abbrechen();
    void ratePage(const QString& name);
    void commentPage(const QString& name, bool second);
    void sendRatings();
    void sent(bool ok);
    void absenden();
    // Puts the user key directly in front of the section name, without a separator, so each key
    // has its own settings.
    QString section(const char* base) const { return m_userKey + QString::fromLatin1(base); }

    Request m_r;
    RatingPort& m_port;
    sys::MessageBoxService& m_boxes;
    settings::SettingsStore& m_settings;
    sys::Clock& m_clock;
    QString m_userKey;
    ServerAddress m_server;
    ProxyChoice m_proxy;
    RatingSender* m_sender = nullptr;
    ui::BalloonToolTipWindow* m_balloon = nullptr;
    ui::CToolTip m_tip;
    // 0 to 5 are the input steps, 10 waits for "Absenden", 11 is sending and 99 closes on the next
    // click.
    int iSchritt = 0;
    // The first tariff's rating, valid only after step 4 has stored it.
    int iErreichbarkeit1 = 3, iGeschwindigkeit1 = 3;
    QString sKommentar1;
    bool fSchliessen = false;
    QWidget* m_welcome = nullptr;
    QWidget* m_choice = nullptr;
    QWidget* m_rating = nullptr;
    QWidget* m_comment = nullptr;
    QWidget* m_end = nullptr;
};

} // namespace vantrel::online
