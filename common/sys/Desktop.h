#pragma once

namespace vantrel::sys {

// What the desktop the programs run on offers. Stock desktops differ: GNOME has
// no tray, a plain X session may have no compositing manager.
class Desktop {
public:
    virtual ~Desktop() = default;
    // A tray (status notifier or X11 system tray) takes icons now.
    virtual bool hasTray() const = 0;
    // A compositing manager blends translucent windows (without one they paint opaque).
    virtual bool hasCompositor() const = 0;
    // Buttons of the pointer (X counts the wheel's clicks as buttons too).
    virtual int pointerButtons() const = 0;
};

// The real desktop, asked at each call (a tray or compositor may come and go).
class QtDesktop final : public Desktop {
public:
    static QtDesktop& instance();
    bool hasTray() const override;
    bool hasCompositor() const override;
    // The X server's pointer mapping; 3 where it cannot be asked (most mice have a wheel).
    int pointerButtons() const override;
};

// Fixed answers, for tests.
class FixedDesktop final : public Desktop {
public:
    FixedDesktop(bool tray, bool compositor, int buttons = 3)
        : m_tray(tray), m_compositor(compositor), m_buttons(buttons)
    {
    }
    bool hasTray() const override { return m_tray; }
    bool hasCompositor() const override { return m_compositor; }
    int pointerButtons() const override { return m_buttons; }
    void setTray(bool on) { m_tray = on; }
    void setPointerButtons(int buttons) { m_buttons = buttons; }

private:
    bool m_tray;
    bool m_compositor;
    int m_buttons;
};

} // namespace vantrel::sys
