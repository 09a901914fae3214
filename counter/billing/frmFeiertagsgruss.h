#pragma once
#include <QDate>
#include <QDialog>

#include "billing/BillingContext.h"
#include "billing/HolidayGreeting.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vantrel::billing {

// The holiday greeting (frmFeiertagsgruß), shown without waiting; it closes
// itself after 90 s (two ticks of 45 s on the context's clock) or on "OK".
// With "Diesen Hinweis heute nicht mehr anzeigen" ticked, today's DontShow key is set.
class frmFeiertagsgruss : public QDialog {
    Q_OBJECT
public:
    // `isFeiertag` is the start window's IsFeiertag; it receives the changed form.
    frmFeiertagsgruss(const BillingContext& ctx, QString& isFeiertag, QWidget* parent = nullptr);
    ~frmFeiertagsgruss() override;

    QLabel *lblTitel = nullptr, *lblText = nullptr, *imgBild = nullptr;
    QCheckBox* chkNichtMehrAnzeigen = nullptr;
    QPushButton* cmdOK = nullptr;

    static QPixmap picture(HolidayGreetingText::Picture kind);

protected:
    void done(int result) override;

private:
    const BillingContext& m_ctx;
    QDate m_today;
    int m_timer = 0;
    int m_ticks = 0;
};

} // namespace vantrel::billing
