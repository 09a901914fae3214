#pragma once
#include <QWidget>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPainter;
class QPrinter;
class QRect;
class QDate;
class QPushButton;

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::targets {

// "Vantrel - 0900-Überwachung": shown without waiting when a premium number was
// dialled (or simulated). Closing it calls onClosed (fDialerWindowVisible := false).
class frmDialerWarnfenster : public QWidget {
    Q_OBJECT
public:
    struct Addresses {
        QString download;   // Label1
        QString info;       // Label4
    };

    frmDialerWarnfenster(settings::SettingsStore& store, QString sectionOptions, QString dialedNumber,
                         const Addresses& addresses, QWidget* parent = nullptr);

    void setOnClosed(std::function<void()> f) { m_onClosed = std::move(f); }
    QString sDialedNumber() const { return m_number; }

    // "Anleitung drucken" onto a given printer: the line with number and date, then the
    // window's picture 1 inch from the left and the top edge of the paper.
    void printTo(QPrinter& printer, const QDate& today);
    // The page itself, on any device of the given resolution (printable: the area
    // the device can print on, in device pixels from the paper's corner).
    void paintPage(QPainter& p, int dpiX, int dpiY, const QRect& printable, const QDate& today);

    QLabel* Label3;
    QLabel* lblVerbindung;
    QLabel* lblNumberInfo;
    QLabel* Label5;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label4;
    QCheckBox* chkNichtMehrWarnen;
    QPushButton* cmdOK;
    QPushButton* cmdDrucken;
    QFrame* shpBack;
    QLabel* imgHeader;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void ok();
    void print();

    settings::SettingsStore& m_store;
    QString m_sectionOptions;
    QString m_number;
    std::function<void()> m_onClosed;
    bool m_soundPlayed = false;
};

} // namespace vantrel::targets
