#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace vantrel::online {

// The notice of a newer version: "Ja" asks for the download page, "Nein" closes.
class frmNewVersion : public QDialog {
    Q_OBJECT
public:
    frmNewVersion(const QString& newVersion, QString webPage, QWidget* parent = nullptr);

    QLabel* lblHeading = nullptr;
    QLabel* lblText = nullptr;
    QLabel* imgBulb = nullptr;
    QPushButton* cmdJa = nullptr;
    QPushButton* cmdNein = nullptr;

signals:
    void openWebPage(const QString& url);

private:
    QTimer m_blink;
    QString m_webPage;
};

} // namespace vantrel::online
