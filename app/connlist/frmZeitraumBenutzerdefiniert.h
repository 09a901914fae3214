#pragma once
#include <QDialog>

#include <memory>

class QPushButton;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; }
namespace vantrel::ui { class CDateTimePicker32; class cFrame; }
namespace vantrel::app { struct LogOnValues; }

namespace vantrel::app::connlist {

class frmVerbindungen;

// "Anderer Zeitraum": the first and last day of the custom period. OK stores
// them and shows the period, "Löschen" removes it and shows the last seven days.
class frmZeitraumBenutzerdefiniert : public QDialog {
    Q_OBJECT
public:
    frmZeitraumBenutzerdefiniert(frmVerbindungen& list, settings::SettingsStore& settings, const LogOnValues& values,
                                 const sys::Clock& clock, sys::MessageBoxService& boxes, QWidget* parent = nullptr);
    ~frmZeitraumBenutzerdefiniert() override;

    ui::CDateTimePicker32& startPicker() const { return *m_start; }
    ui::CDateTimePicker32& endPicker() const { return *m_end; }
    QPushButton* Command1() const { return m_ok; }
    QPushButton* Command2() const { return m_cancel; }
    QPushButton* Command3() const { return m_delete; }

private:
    void ok();
    void remove();
    void layOut();

    frmVerbindungen& m_list;
    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
    sys::MessageBoxService& m_boxes;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_delete = nullptr;
    std::unique_ptr<ui::cFrame> m_frame;
    std::unique_ptr<ui::CDateTimePicker32> m_start, m_end;
};

} // namespace vantrel::app::connlist
