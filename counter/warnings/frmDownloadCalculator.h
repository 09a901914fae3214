#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include "format/ProgramValues.h"

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::warnings {

// What a download of a given size would cost with the running volume tariff.
class frmDownloadCalculator : public QWidget {
public:
    frmDownloadCalculator(settings::SettingsStore& settings, const QString& sectionCurrentSettings,
                          const format::ProgramValues& values, float slActiveMBPrize, const QString& tariffLine,
                          QWidget* parent = nullptr);

    void typeSize(const QString& text);     // as typed into the size box
    void slideTo(int megabytes);            // as moved with the slider

    QLabel* lblHeader = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtDownloadSize = nullptr;
    QSlider* sldDownloadSize = nullptr;
    QLineEdit* txtTarif = nullptr;
    QLabel* lblKosten = nullptr;
    QPushButton* Command3 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void recompute();
    settings::SettingsStore& m_settings;
    QString m_section;
    format::ProgramValues m_values;
    float m_price;
    bool m_syncing = false;
};

} // namespace vantrel::warnings
