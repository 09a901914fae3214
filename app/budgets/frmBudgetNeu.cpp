/*
 * Runs the dialog that sets or changes a month or week budget. The constructor lays out one set of
 * controls for both modes and fills them from BudgetDialogLogic. OK collects the fields into a
 * BudgetDialogInput, and the logic's outcome decides whether the dialog complains and stays,
 * closes, or turns into a result page. After storing, the area is refreshed first and the counter
 * is told next; a second OK on the result page closes the dialog. The fold state is saved on the
 * way out and read again by the next month dialog.
 */
#include "budgets/frmBudgetNeu.h"

#include "budgets/BudgetsHost.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"

namespace vantrel::app::budgets {

namespace {

const QString kBudgetNeuTitle = QStringLiteral("Vantrel");
// Client sizes in pixels: folded and unfolded month dialog, week dialog, month result page.
constexpr int kMonthWidth = 540, kFolded = 160, kUnfolded = 370, kWeekWidth = 370, kWeekHeight = 215, kResult = 250;

// The texts separate lines with CR; a label breaks them at LF.
QString shownText(QString text)
{
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// The logic is built in the initialiser list because the body already needs its caption, mode and
// description. The area and the host are held by reference and must outlive the dialog, which they
// do while it runs modally inside frmBudgets::changeBudget.
frmBudgetNeu::frmBudgetNeu(frmBudgets& area, BudgetsHost& host, BudgetsServices services, BudgetMode mode, QWidget* parent)
    : QDialog(parent), m_area(area), m_host(host), m_services(services),
      m_logic(BudgetDialogContext{services.settings, services.clock, services.values.sSectionBudget,
                                  services.values.sSectionOptions,
                                  [&] {
                                      format::ProgramValues v;
                                      v.bLand = services.values.bLand;
                                      v.sWaehrung = services.values.sWaehrung;
                                      return v;
                                  }(),
                                  services.values.sVerbindungsDB, services.values.databaseKey},
              mode)
{
    setObjectName(QStringLiteral("frmBudgetNeu"));
    setWindowTitle(m_logic.caption());
    const bool month = m_logic.monthMode();
    const int width = month ? kMonthWidth : kWeekWidth;

    imgBudget = new QLabel(this);
    imgBudget->setObjectName(QStringLiteral("imgBudget"));
    imgBudget->setGeometry(14, 14, 32, 32);
    imgBudget->setPixmap(QPixmap(QStringLiteral(":/vnres/DL_Budgets")).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Label3 = new QLabel(shownText(m_logic.description()), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setGeometry(60, 12, width - 75, month ? 62 : 90);
    // The week description gets more height (12 + 90 = 102) than the month one (12 + 62 = 74), so
    // the amount row starts at 112 or at 84.
    const int amountTop = month ? 84 : 112;
    Label1 = new QLabel(QStringLiteral("Budgethöhe:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(60, amountTop + 3, 90, 18);
    Budget = new QLineEdit(this);
    Budget->setObjectName(QStringLiteral("Budget"));
    Budget->setAccessibleName(QStringLiteral("Budgethöhe"));
    Budget->setMaxLength(8);
    Budget->setGeometry(150, amountTop, 90, 24);
    lblCurrency = new QLabel(services.values.sWaehrung, this);
    lblCurrency->setObjectName(QStringLiteral("lblCurrency"));
    lblCurrency->setGeometry(246, amountTop + 3, 40, 18);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    cmdErweitern = new QPushButton(QStringLiteral("Erweitern >>"), this);
    cmdErweitern->setObjectName(QStringLiteral("cmdErweitern"));

    Label5 = new QLabel(QStringLiteral("Sie können festlegen, welchen Zeitraum das Budget umfassen soll."), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Option1[0] = new QRadioButton(QStringLiteral("Budget gilt für den ganzen laufenden Kalendermonat"), this);
    Option1[1] = new QRadioButton(QStringLiteral("Budget gilt für den laufenden Abrechnungszeitraum meines Anbieters:"), this);
    Label2 = new QLabel(QStringLiteral("Erster Tag des Abrechnungszeitraums:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The object names matter beyond styling: Command1_Click finds the field to focus by the name
    // the logic returns.
    txtBeginn = new QLineEdit(this);
    txtBeginn->setObjectName(QStringLiteral("txtBeginn"));
    txtBeginn->setAccessibleName(QStringLiteral("Erster Tag des Abrechnungszeitraums"));
    txtBeginn->setMaxLength(5);
    cmbBeginn = new QComboBox(this);
    cmbBeginn->setObjectName(QStringLiteral("cmbBeginn"));
    cmbBeginn->setAccessibleName(QStringLiteral("Monat des ersten Tags"));
    Label4 = new QLabel(QStringLiteral("Letzter Tag des Abrechnungszeitraums:"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    txtAbschluss = new QLineEdit(this);
    txtAbschluss->setObjectName(QStringLiteral("txtAbschluss"));
    txtAbschluss->setAccessibleName(QStringLiteral("Letzter Tag des Abrechnungszeitraums"));
    txtAbschluss->setMaxLength(5);
    cmbAbschluss = new QComboBox(this);
    cmbAbschluss->setObjectName(QStringLiteral("cmbAbschluss"));
    cmbAbschluss->setAccessibleName(QStringLiteral("Monat des letzten Tags"));
    for (int i = 0; i < 2; ++i)
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));

    connect(Command1, &QPushButton::clicked, this, &frmBudgetNeu::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdErweitern, &QPushButton::clicked, this, &frmBudgetNeu::cmdErweitern_Click);
    connect(Option1[0], &QRadioButton::clicked, this, [this] { Option1_Click(0); });
    connect(Option1[1], &QRadioButton::clicked, this, [this] { Option1_Click(1); });

    // The week dialog hides the period controls but still has them, so Command1_Click and
    // showResult can use them without asking for the mode.
    if (!month) {
        // No period: the two buttons sit below the amount, the expand button is out of sight.
        for (QWidget* w : std::initializer_list<QWidget*>{Label5, Option1[0], Option1[1], Label2, txtBeginn, cmbBeginn, Label4,
                                                          txtAbschluss, cmbAbschluss, cmdErweitern})
            w->hide();
        Command1->setGeometry(135, 167, 88, 26);
        Command2->setGeometry(230, 167, 88, 26);
        setFixedSize(kWeekWidth, kWeekHeight);
        Budget->setText(m_logic.initialAmount(m_area.budgets));
        Budget->selectAll();
        setTabOrder(Budget, Command1);
        if (services.values.fTahoma)
            ui::useTahomaWhereAvailable(this);
        return;
    }

    cmdErweitern->setGeometry(14, 124, 120, 26);
    Command1->setGeometry(kMonthWidth - 200, 124, 88, 26);
    Command2->setGeometry(kMonthWidth - 104, 124, 88, 26);
    // The frame and the period controls start at 165 and below, outside the folded height of 160.
    // Folding therefore only resizes the dialog and hides nothing; unfolded, the 370 pixels hold
    // the frame's lower edge at 165 + 192 = 357.
    m_frame.Create(this, 14, 165, kMonthWidth - 28, 192, QStringLiteral("Budgetzeitraum"));
    Label5->setGeometry(28, 187, 480, 18);
    Option1[0]->setGeometry(28, 210, 480, 22);
    Option1[1]->setGeometry(28, 234, 480, 22);
    Label2->setGeometry(48, 268, 250, 20);
    txtBeginn->setGeometry(300, 266, 50, 24);
    cmbBeginn->setGeometry(356, 266, 150, 24);
    Label4->setGeometry(48, 304, 250, 20);
    txtAbschluss->setGeometry(300, 302, 50, 24);
    cmbAbschluss->setGeometry(356, 302, 150, 24);
    // The frame is created after these controls, so they are brought in front of it.
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, Option1[0], Option1[1], Label2, txtBeginn, cmbBeginn, Label4,
                                                      txtAbschluss, cmbAbschluss})
        w->raise();
    Option1[0]->setChecked(true);
    cmbBeginn->addItems(m_logic.startMonths());
    cmbAbschluss->addItems(m_logic.endMonths());
    // Filling an empty combo box selects its first entry; -1 takes that back so that no month
    // counts as chosen until the user picks one.
    cmbBeginn->setCurrentIndex(-1);
    cmbAbschluss->setCurrentIndex(-1);
    // setChecked does not emit clicked, so the handler is called by hand to disable the period
    // fields and set m_chosenKind.
    Option1_Click(0);
    if (mode == BudgetMode::MonatsbudgetAendern) {
        Budget->setText(m_logic.initialAmount(m_area.budgets));
        Budget->selectAll();
        // Only a stored budget of kind 1 has its own period to bring back; otherwise the calendar
        // month option set above stays.
        if (m_logic.storedKind() == 1) {
            Option1[1]->setChecked(true);
            Option1_Click(1);
            const BudgetDialogInput stored = m_logic.storedPeriodInput();
            txtBeginn->setText(stored.txtBeginn);
            txtAbschluss->setText(stored.txtAbschluss);
            // A month no longer offered stays unchosen.
            cmbBeginn->setCurrentIndex(cmbBeginn->findText(stored.cmbBeginn));
            cmbAbschluss->setCurrentIndex(cmbAbschluss->findText(stored.cmbAbschluss));
        }
    }
    setTabOrder(Budget, Command1);
    if (services.values.fTahoma)
        ui::useTahomaWhereAvailable(this);
    // Folding first gives the button a defined text and the dialog its size. The click handler
    // toggles by that text, so calling it once afterwards unfolds.
    setFolded(true);
    if (m_services.settings.get(m_services.values.sSectionCurrentSettings, QStringLiteral("NewBudgetDialogUnfolded"),
                                QStringLiteral("0"))
            .trimmed()
        == QLatin1String("1"))
        cmdErweitern_Click();
}

// The page is recognised by Label1, which only showResult hides. isVisibleTo ignores whether the
// dialog itself is on screen, so the answer also holds before it is shown.
bool frmBudgetNeu::resultPage() const
{
    return !Label1->isVisibleTo(this);
}

// The button text doubles as the fold state: cmdErweitern_Click and done both compare it, so a
// changed wording must be changed there as well.
void frmBudgetNeu::setFolded(bool folded)
{
    cmdErweitern->setText(folded ? QStringLiteral("Erweitern >>") : QStringLiteral("<< Reduzieren"));
    setFixedSize(kMonthWidth, folded ? kFolded : kUnfolded);
}

void frmBudgetNeu::cmdErweitern_Click()
{
    // "Erweitern >>" means folded now, so the call passes false and unfolds; the other text passes
    // true.
    setFolded(cmdErweitern->text() != QLatin1String("Erweitern >>") ? true : false);
}

void frmBudgetNeu::Option1_Click(int index)
{
    const bool on = index == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, Label4, txtBeginn, txtAbschluss, cmbBeginn, cmbAbschluss})
        w->setEnabled(on);
    m_chosenKind = on ? 1 : 0;
    // While the constructor runs the dialog is not visible, and the focus is left alone so that
    // the amount field can have it at first.
    if (on && isVisible())
        txtBeginn->setFocus();
}

// Serves both pages. On the input page it hands the raw texts to the logic, which does the
// checking, and acts on the outcome: a refusal or failed read keeps the dialog open for another
// try, a missing database closes it, and success leads to the result page.
void frmBudgetNeu::Command1_Click()
{
    if (resultPage()) {
        accept();
        return;
    }
    BudgetDialogInput in;
    in.amount = Budget->text();
    in.periodKind = m_chosenKind;
    in.txtBeginn = txtBeginn->text();
    in.txtAbschluss = txtAbschluss->text();
    // An unchosen month goes to the logic as an empty string.
    in.cmbBeginn = cmbBeginn->currentIndex() >= 0 ? cmbBeginn->currentText() : QString();
    in.cmbAbschluss = cmbAbschluss->currentIndex() >= 0 ? cmbAbschluss->currentText() : QString();
    const BudgetOutcome out = m_logic.ok(in, m_area.budgets);
    switch (out.kind) {
    case BudgetOutcome::Kind::Refused:
    case BudgetOutcome::Kind::ReadFailed:
        m_services.boxes.warning(out.text, kBudgetNeuTitle, this);
        // out.focus is an object name. If no child has it the focus stays where it is; a line edit
        // also gets its text selected for retyping.
        if (auto* w = findChild<QWidget*>(out.focus)) {
            w->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->selectAll();
        }
        return;
    case BudgetOutcome::Kind::NoDatabase:
        m_services.boxes.warning(out.text, kBudgetNeuTitle, this);
        reject();
        return;
    case BudgetOutcome::Kind::Stored:
        // The dialog stays open here to show the result. The counter is told only after the logic
        // has stored the budget.
        showResult(out.text);
        m_area.BudgetAnzeigeAktualisieren();
        m_host.sendToCounter(QStringLiteral("BUDGETS_AKTUALISIEREN"));
        return;
    }
}

// Reuses the dialog instead of opening another: the input controls go, the description label takes
// the result text, and OK remains as the only button. Hiding Label1 is what makes resultPage
// return true.
void frmBudgetNeu::showResult(const QString& text)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, lblCurrency, Budget, Command2, cmdErweitern, Label5, Option1[0],
                                                      Option1[1], Label2, txtBeginn, cmbBeginn, Label4, txtAbschluss,
                                                      cmbAbschluss})
        w->hide();
    m_frame.setVisible(false);
    const int w = width();
    // The month page is 250 high whether the dialog was folded or not; the week page grows from
    // 215 to 260.
    const int h = m_logic.monthMode() ? kResult : std::max(kWeekHeight, 260);
    Label3->setText(shownText(text));
    Label3->setGeometry(60, 12, w - 75, h - 60);
    Command1->setGeometry(w - 104, h - 40, 88, 26);
    // The size was fixed before, so it has to be fixed anew for the height to change.
    setFixedSize(w, h);
    Command1->setFocus();
}

void frmBudgetNeu::showEvent(QShowEvent* event)
{
    // Centred on the screen, as the dialog always placed itself.
    if (const QScreen* screen = this->screen()) {
        // The available area leaves out task bars and may not start at 0, hence the added left and
        // top.
        const QRect free = screen->availableGeometry();
        move(free.left() + (free.width() - frameGeometry().width()) / 2,
             free.top() + (free.height() - frameGeometry().height()) / 2);
    }
    QDialog::showEvent(event);
}

// QDialog's accept and reject both end here, so the fold state is saved however the dialog is
// closed. The button keeps its text while hidden on the result page, which is why it can still be
// asked.
void frmBudgetNeu::done(int result)
{
    // A week dialog stores "0" too, so the next month dialog opens folded.
    m_services.settings.save(m_services.values.sSectionCurrentSettings, QStringLiteral("NewBudgetDialogUnfolded"),
                             cmdErweitern->text() == QLatin1String("<< Reduzieren") ? QStringLiteral("1")
                                                                                   : QStringLiteral("0"));
    QDialog::done(result);
}

} // namespace vantrel::app::budgets
