#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <functional>

#include "sys/Clock.h"
#include "warnings/AutoTrennenWizard.h"

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::warnings {

// The "AutoTrennen" wizard window: introduction, waiting in the top right corner
// for the click on the window to watch, confirmation.
class frmAutoTrennen : public QWidget {
public:
    frmAutoTrennen(sys::Clock& clock, settings::SettingsStore& settings, const QString& sectionOptions,
                   const QString& sectionDontShow, window::ForeignWindows& windows,
                   window::ForeignWindows::Handle meterWindow, QWidget* parent = nullptr);
    ~frmAutoTrennen() override;

    // "Aktivieren": AutoTrennen (1 or 2) and the watched window's handle.
    std::function<void(int autoTrennen, window::ForeignWindows::Handle)> activated;
    // Closing with AutoTrennen still off: the tool-bar buttons are released.
    std::function<void()> cancelled;
    // The power-off hint window (tag "ComputerAbschalten").
    std::function<void(const QString& text)> showPowerOffHint;

    AutoTrennenWizard& wizard() { return m_wizard; }
    void weiter();   // Command2

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QCheckBox* chkDontShow = nullptr;
    QCheckBox* chkPowerOff = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void startWaiting();
    void chosen();
    sys::Clock& m_clock;
    settings::SettingsStore& m_settings;
    QString m_sectionOptions, m_sectionDontShow;
    AutoTrennenWizard m_wizard;
    sys::Clock::TimerId m_timer = 0;
    QPoint m_notedPos;
    bool m_activated = false;
    bool m_shutdownCaption = false;
};

} // namespace vantrel::warnings
