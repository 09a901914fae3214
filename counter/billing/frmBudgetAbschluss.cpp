/*
 * Shows the budget wizard as a thin window over BudgetClosing, which holds the state and takes the
 * decisions. User actions follow one path: collect() copies the widgets into the logic's view, the
 * logic changes that view, and display() writes it back to the widgets. start() loads the data and
 * fills the window for the first time. The window closes itself when the view reaches the Closed
 * page; until then, attempts to close it are put to the logic.
 */
#include "billing/frmBudgetAbschluss.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::billing {

namespace {
// Returns the widget with its own type, so creating and naming fit in one expression. The names
// are needed at run time: display() finds the widget to focus by its object name.
template <class W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// The label starts without a parent; the layout it is added to later gives it one.
QLabel* label(const QString& name, const QString& text = {})
{
    auto* l = named(new QLabel(text), name);
    l->setWordWrap(true);
    return l;
}

// Our own picture for the wizard's side: a purse with coins (the installation's pictures are not delivered).
QPixmap budgetPicture()
{
    QPixmap pm(72, 72);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2e, 0x6d, 0xb4));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(8, 22, 56, 40, 8, 8);
    p.setBrush(QColor(0xf2, 0xc0, 0x3a));
    p.drawEllipse(QPoint(26, 18), 10, 10);
    p.drawEllipse(QPoint(44, 14), 10, 10);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(8, 22, 56, 40), Qt::AlignCenter, QStringLiteral("€"));
    return pm;
}
} // namespace

// Builds the widgets and connections once; texts that depend on the budget stay empty until
// start() calls display(). The logic is held by reference and must outlive the dialog. Widgets are
// created without a parent and are adopted by the dialog or a group box through the layouts, which
// then also delete them.
frmBudgetAbschluss::frmBudgetAbschluss(BudgetClosing& logic, QWidget* parent) : QDialog(parent), m_logic(logic)
{
    setObjectName(QStringLiteral("frmBudgetAbschluss"));
    setWindowTitle(QStringLiteral("Vantrel - Budget-Assistent"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    imgBudget = named(new QLabel, QStringLiteral("imgBudget"));
    imgBudget->setPixmap(budgetPicture());
    imgBudget->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Label7 = label(QStringLiteral("Label7"), QStringLiteral("Budgetabschluss"));
    QFont big = Label7->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    Label7->setFont(big);
    Label1 = label(QStringLiteral("Label1"));

    Frame1 = named(new QGroupBox, QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    lblZeitraum = label(QStringLiteral("lblZeitraum"));
    lblBudgetDM = label(QStringLiteral("lblBudgetDM"));
    lblBudgetCurrent = label(QStringLiteral("lblBudgetCurrent"));
    lblSaldo = label(QStringLiteral("lblSaldo"));
    for (QLabel* l : {lblBudgetDM, lblBudgetCurrent, lblSaldo})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = lblZeitraum->font();
    bold.setBold(true);
    lblZeitraum->setFont(bold);
    lblSaldo->setFont(bold);
    Image2 = named(new QLabel, QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Label6 = label(QStringLiteral("Label6"));
    Label6->setFont(bold);
    grid->addWidget(lblZeitraum, 0, 0, 1, 2);
    grid->addWidget(label(QStringLiteral("Label2"), QStringLiteral("Veranschlagtes Budget:")), 1, 0);
    grid->addWidget(lblBudgetDM, 1, 1);
    grid->addWidget(label(QStringLiteral("Label3"), QStringLiteral("Tatsächliche Gebühren:")), 2, 0);
    grid->addWidget(lblBudgetCurrent, 2, 1);
    grid->addWidget(label(QStringLiteral("Label4"), QStringLiteral("Abschluss:")), 3, 0);
    grid->addWidget(lblSaldo, 3, 1);
    auto* verdict = new QHBoxLayout;
    verdict->addWidget(Image2);
    verdict->addWidget(Label6, 1);
    grid->addLayout(verdict, 4, 0, 1, 2);

    // Has no caption here because the text depends on the view; display() sets it.
    Option1 = named(new QRadioButton, QStringLiteral("Option1"));
    Option2 = named(new QRadioButton(QStringLiteral("Nein, kein neues Budget erstellen")), QStringLiteral("Option2"));
    Option3 = named(new QRadioButton(QStringLiteral("Ich möchte die Budgethöhe neu festlegen:")), QStringLiteral("Option3"));
    // The object name has the umlaut, the member name does not. A focus request from the view has
    // to use the object name.
    NeueHoehe = named(new QLineEdit, QStringLiteral("NeueHöhe"));
    NeueHoehe->setMaxLength(8);
    NeueHoehe->setMaximumWidth(120);
    Label8 = label(QStringLiteral("Label8"));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(Option3);
    amountRow->addWidget(NeueHoehe);
    amountRow->addStretch(1);

    MBudgetZeitraumFrame = named(new QGroupBox(QStringLiteral("Budgetzeitraum")), QStringLiteral("MBudgetZeitraumFrame"));
    auto* pf = new QGridLayout(MBudgetZeitraumFrame);
    Label11 = label(QStringLiteral("Label11"), QStringLiteral("Das neue Monatsbudget gilt"));
    // The two period buttons sit in the group box, Option1 to Option3 directly in the dialog. Qt
    // makes radio buttons exclusive per parent, so choosing a period does not clear the chosen
    // option.
    Option4[0] = named(new QRadioButton(QStringLiteral("für den ganzen laufenden Kalendermonat")), QStringLiteral("Option4_0"));
    Option4[1] = named(new QRadioButton(QStringLiteral("für den laufenden Telekom-Abrechnungszeitraum:")),
                       QStringLiteral("Option4_1"));
    Label10 = label(QStringLiteral("Label10"), QStringLiteral("Erster Tag:"));
    Label9 = label(QStringLiteral("Label9"), QStringLiteral("Letzter Tag:"));
    txtBeginn = named(new QLineEdit, QStringLiteral("txtBeginn"));
    txtAbschluss = named(new QLineEdit, QStringLiteral("txtAbschluss"));
    for (QLineEdit* e : {txtBeginn, txtAbschluss}) {
        e->setMaxLength(5);
        e->setMaximumWidth(50);
    }
    cmbBeginn = named(new QComboBox, QStringLiteral("cmbBeginn"));
    cmbAbschluss = named(new QComboBox, QStringLiteral("cmbAbschluss"));
    pf->addWidget(Label11, 0, 0, 1, 3);
    pf->addWidget(Option4[0], 1, 0, 1, 3);
    pf->addWidget(Option4[1], 2, 0, 1, 3);
    pf->addWidget(Label10, 3, 0);
    pf->addWidget(txtBeginn, 3, 1);
    pf->addWidget(cmbBeginn, 3, 2);
    pf->addWidget(Label9, 4, 0);
    pf->addWidget(txtAbschluss, 4, 1);
    pf->addWidget(cmbAbschluss, 4, 2);
    pf->setColumnStretch(2, 1);

    Command1 = named(new QPushButton(QStringLiteral("Weiter >")), QStringLiteral("Command1"));
    Command1->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(Label7);
    right->addWidget(Label1);
    right->addWidget(Frame1);
    right->addWidget(Option1);
    right->addWidget(Option2);
    right->addLayout(amountRow);
    right->addWidget(Label8);
    right->addWidget(MBudgetZeitraumFrame);
    right->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    right->addLayout(buttons);
    // Being made with the dialog as parent, this layout becomes the dialog's own and takes in the
    // nested layouts with their widgets.
    auto* top = new QHBoxLayout(this);
    top->addWidget(imgBudget);
    top->addLayout(right, 1);
    // 7104 x 4836 twips at 15 twips per pixel.
    resize(474, 322);

    connect(Command1, &QPushButton::clicked, this, &frmBudgetAbschluss::onNext);
    // Uses clicked and not toggled, because setChecked() in display() emits toggled but not
    // clicked; the handlers would otherwise call themselves. collect() comes first so that text
    // typed so far is in the view before display() writes the fields again.
    connect(Option1, &QRadioButton::clicked, this, [this] { collect(); m_logic.optionClicked(1); display(m_logic.view()); });
    connect(Option2, &QRadioButton::clicked, this, [this] { collect(); m_logic.optionClicked(2); display(m_logic.view()); });
    connect(Option3, &QRadioButton::clicked, this, [this] { collect(); m_logic.optionClicked(3); display(m_logic.view()); });
    for (int i = 0; i < 2; ++i)
        connect(Option4[i], &QRadioButton::clicked, this, [this, i] {
            collect();
            m_logic.periodKindClicked(i);
            display(m_logic.view());
        });
}

// To be called before the dialog is shown, since the captions and the visible parts come from this
// first display(). The result of load() is passed on unchanged.
bool frmBudgetAbschluss::start()
{
    const bool stored = m_logic.load();
    display(m_logic.view());
    return stored;
}

void frmBudgetAbschluss::collect()
{
    // While display() is writing, the widgets hold a mix of old and new values, which must not
    // flow back into the view.
    if (m_showing)
        return;
    BudgetWizardView& v = m_logic.view();
    // Option 1 is the fallback when neither of the others is checked; the period kind falls back
    // to 0 in the same way.
    v.chosenOption = Option3->isChecked() ? 3 : Option2->isChecked() ? 2 : 1;
    v.NeueHoehe = NeueHoehe->text();
    v.periodKind = Option4[1]->isChecked() ? 1 : 0;
    v.txtBeginn = txtBeginn->text();
    v.txtAbschluss = txtAbschluss->text();
    v.cmbBeginn = cmbBeginn->currentText();
    v.cmbAbschluss = cmbAbschluss->currentText();
}

// Writes the whole view on each call, whatever changed, so the logic need not report what it
// touched. m_showing is set for the duration of the writing.
void frmBudgetAbschluss::display(const BudgetWizardView& v)
{
    m_showing = true;
    Frame1->setVisible(v.frame1Visible);
    lblZeitraum->setText(v.lblZeitraum);
    lblBudgetDM->setText(v.lblBudgetDM);
    lblBudgetCurrent->setText(v.lblBudgetCurrent);
    lblSaldo->setText(v.lblSaldo);
    Label6->setText(v.Label6);
    Image2->setVisible(v.exceeded);
    // The empty string takes the red away again when a later view is no longer over budget.
    const QString red = v.exceeded ? QStringLiteral("color: #c00000;") : QString();   // colour 192
    lblSaldo->setStyleSheet(red);
    Label6->setStyleSheet(red);
    Label1->setText(v.Label1);
    Option1->setText(v.Option1Caption);
    Option1->setVisible(v.option1Visible && !v.option1OutOfSight);
    Option2->setVisible(v.option2Visible);
    Option3->setVisible(v.option3Visible);
    Label8->setText(v.Label8);
    Label8->setVisible(v.label8Visible);
    (v.chosenOption == 3 ? Option3 : v.chosenOption == 2 ? Option2 : Option1)->setChecked(true);
    NeueHoehe->setVisible(v.neueHoeheVisible);
    // Written only when different, because setText() moves the cursor to the end of the field.
    if (NeueHoehe->text() != v.NeueHoehe)
        NeueHoehe->setText(v.NeueHoehe);
    MBudgetZeitraumFrame->setVisible(v.periodFrameVisible);
    Option4[v.periodKind == 1 ? 1 : 0]->setChecked(true);
    const bool own = v.periodKind == 1;
    // The day and month fields can be edited only for the billing period of kind 1; for the
    // calendar month they stay visible but disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{Label9, Label10, txtBeginn, txtAbschluss, cmbBeginn, cmbAbschluss})
        w->setEnabled(own);
    // Rebuilds the list only when the items differ, then selects the current one. A text that is
    // not in the list gives index -1, so nothing is selected and collect() later reads an empty
    // string.
    auto fill = [](QComboBox* c, const QStringList& items, const QString& current) {
        QStringList now;
        for (int i = 0; i < c->count(); ++i)
            now << c->itemText(i);
        if (now != items) {
            c->clear();
            c->addItems(items);
        }
        c->setCurrentIndex(items.indexOf(current));
    };
    fill(cmbBeginn, v.cmbBeginnItems, v.cmbBeginn);
    fill(cmbAbschluss, v.cmbAbschlussItems, v.cmbAbschluss);
    txtBeginn->setText(v.txtBeginn);
    txtAbschluss->setText(v.txtAbschluss);
    // The day fields take the combo boxes' height.
    txtBeginn->setFixedHeight(cmbBeginn->sizeHint().height());
    txtAbschluss->setFixedHeight(cmbAbschluss->sizeHint().height());
    Command1->setText(v.Command1Caption);
    setProperty("helpContextId", v.helpContextId);
    // Done after the fields were enabled, since a disabled widget does not take the focus. An
    // unknown name is passed over.
    if (!v.focus.isEmpty())
        if (QWidget* w = findChild<QWidget*>(v.focus))
            w->setFocus();
    // Cleared before done(), which comes last: the page is Closed by then, so closeEvent() and
    // reject() take their short way without asking the logic again.
    m_showing = false;
    if (v.page == WizardPage::Closed)
        done(QDialog::Accepted);
}

void frmBudgetAbschluss::onNext()
{
    collect();
    m_logic.next();
    display(m_logic.view());
}

// Lets the logic decide whether the window may close. The event is not passed to
// QDialog::closeEvent(), which would call reject() and put the question a second time.
void frmBudgetAbschluss::closeEvent(QCloseEvent* event)
{
    if (m_logic.view().page == WizardPage::Closed) {
        event->accept();
        return;
    }
    collect();
    // The answer is kept until display() has run, so that a refusal can show the changed page;
    // ignoring the event then keeps the window open.
    const bool close = m_logic.closeRequested();
    display(m_logic.view());
    if (!close)
        event->ignore();
}

void frmBudgetAbschluss::reject()
{
    // Esc and the close button go the same way as closing the window.
    if (m_logic.view().page == WizardPage::Closed) {
        // Calls the base class directly, because calling reject() here would come back to this
        // method.
        QDialog::reject();
        return;
    }
    collect();
    // Same order as in closeEvent(), but a refusal needs no further step: without
    // QDialog::reject() the dialog stays open.
    const bool close = m_logic.closeRequested();
    display(m_logic.view());
    if (close)
        QDialog::reject();
}

} // namespace vantrel::billing
