/*
 * Runs a dialog whose pages are all built at once in a single layout and then shown or hidden to
 * suit the current page. The page, the chosen tariff and most texts live in m_choice, and the
 * widgets mirror them. The radio button and the tariff list write straight into m_choice, Command2
 * asks it to move on, and refresh() then redraws from the new state. Leaving goes through next()
 * or reject(), and in both m_choice decides whether the dialog may end.
 */
#include "targets/frmSetRasZoneNeu.h"

#include "sys/MessageBoxService.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel::targets {

namespace {
// Returns the same pointer with its own type, so that creating, naming and storing a widget fit in
// one expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

// boxes is kept as a reference and must outlive the dialog; hangUp may be empty.
frmSetRasZoneNeu::frmSetRasZoneNeu(settings::SettingsStore& store, const QString& sectionPhonebook,
                                   const QString& name, const QString& number, const QStringList& dialInTariffs,
                                   const QStringList& countryTariffs, sys::MessageBoxService& boxes,
                                   std::function<void()> hangUp, QWidget* parent)
    : QDialog(parent), m_choice(store, sectionPhonebook, name, number, dialInTariffs, countryTariffs),
      m_boxes(boxes), m_hangUp(std::move(hangUp))
{
    setObjectName(QStringLiteral("frmSetRasZoneNeu"));
    setWindowTitle(QStringLiteral("Vantrel - Neue DFÜ-Verbindung erkannt"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    lblHeader = named(new QLabel(this), "lblHeader");
    QFont hf(QStringLiteral("Arial"));
    hf.setPointSize(12);
    hf.setBold(true);
    lblHeader->setFont(hf);
    picLogo = named(new QLabel(this), "picLogo");
    picLogo->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    lblInfo1 = named(new QLabel(this), "lblInfo1");
    lblInfo1->setWordWrap(true);
    lblInfo1->setText(QStringLiteral("Vantrel hat eine neue Verbindung mit ") + name
                      + QStringLiteral(" erkannt. Sollen Verbindungen mit ") + name
                      + QStringLiteral(" in Zukunft aufgezeichnet werden?"));
    optAufzeichnen = named(new QRadioButton(QStringLiteral("Ja, Verbindungen in Zukunft automatisch aufzeichnen"), this),
                           "optAufzeichnen");
    // Checked before the signals are connected further down, so this first setting does not call
    // setRecord.
    optAufzeichnen->setChecked(true);
    // Needs no connection of its own: radio buttons of one parent exclude each other, so choosing
    // it unticks optAufzeichnen, whose toggled(false) reaches m_choice.
    Option5 = named(new QRadioButton(QStringLiteral("Nein, Verbindungen nicht aufzeichnen"), this), "Option5");
    lblInfo2 = named(new QLabel(this), "lblInfo2");
    lblInfo2->setWordWrap(true);

    picTarife = named(new QFrame(this), "picTarife");
    Label5 = named(new QLabel(QStringLiteral("Tarif:"), picTarife), "Label5");
    cmbProvider = named(new QComboBox(picTarife), "cmbProvider");
    cmbProvider->setMaxVisibleItems(20);
    cmbProvider->addItems(m_choice.tariffs());
    // Has to follow addItems, since a list that cannot be edited accepts only a text it already
    // holds.
    cmbProvider->setCurrentText(m_choice.tariff());
    auto* tl = new QHBoxLayout(picTarife);
    tl->addWidget(Label5);
    tl->addWidget(cmbProvider, 1);

    pic0190Nummer = named(new QFrame(this), "pic0190Nummer");
    img0190Warnung = named(new QLabel(pic0190Nummer), "img0190Warnung");
    img0190Warnung->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    lbl0190Warnung = named(new QLabel(pic0190Nummer), "lbl0190Warnung");
    lbl0190Warnung->setWordWrap(true);
    lbl0190Warnung->setText(m_choice.warningText());
    auto* wl = new QHBoxLayout(pic0190Nummer);
    wl->addWidget(img0190Warnung, 0, Qt::AlignTop);
    wl->addWidget(lbl0190Warnung, 1);

    Command2 = named(new QPushButton(QStringLiteral("Weiter >"), this), "Command2");
    cmdTrennen = named(new QPushButton(QStringLiteral("Trennen"), this), "cmdTrennen");

    auto* head = new QHBoxLayout;
    head->addWidget(picLogo);
    head->addWidget(lblHeader, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdTrennen);
    buttons->addWidget(Command2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(pic0190Nummer);
    layout->addWidget(lblInfo1);
    layout->addWidget(optAufzeichnen);
    layout->addWidget(Option5);
    layout->addWidget(lblInfo2);
    layout->addWidget(picTarife);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(474, 338);   // 7116 x 5064 twips

    connect(Command2, &QPushButton::clicked, this, &frmSetRasZoneNeu::next);
    // Neither closes the dialog nor turns the page. Calling an empty m_hangUp would throw, hence
    // the test.
    connect(cmdTrennen, &QPushButton::clicked, this, [this] {
        if (m_hangUp)
            m_hangUp();
    });
    connect(cmbProvider, &QComboBox::currentTextChanged, this, [this](const QString& t) { m_choice.setTariff(t); });
    connect(optAufzeichnen, &QRadioButton::toggled, this, [this](bool on) {
        m_choice.setRecord(on);
        cmbProvider->setEnabled(on);
    });
    // The widgets must all exist by now, because refresh() sets them to the first page.
    refresh();
}

void frmSetRasZoneNeu::setInfoText(const QString& text)
{
    // The warning page hides lblInfo1, but the text is stored all the same and is in place if the
    // question follows. On later pages the call is dropped, so it cannot overwrite the refusal
    // text.
    if (m_choice.page() == RasTargetChoice::Page::Question || m_choice.page() == RasTargetChoice::Page::Warning)
        lblInfo1->setText(text);
}

void frmSetRasZoneNeu::refresh()
{
    using Page = RasTargetChoice::Page;
    const Page page = m_choice.page();
    lblHeader->setText(m_choice.header());
    // Room for the whole text of each page, accents above capitals included ("DFÜ"):
    // fonts that stand in for Arial reach higher than their line height says.
    const QFontMetrics fm(lblHeader->font());
    lblHeader->setMinimumHeight(std::max(fm.height(), fm.boundingRect(lblHeader->text()).height()) + 4);
    const bool warning = page == Page::Warning;
    pic0190Nummer->setVisible(warning);
    cmdTrennen->setVisible(warning);
    // As the default button, Trennen takes the Enter key on the warning page and Command2 takes it
    // on the others.
    cmdTrennen->setDefault(warning);
    Command2->setDefault(!warning);
    lblInfo1->setVisible(!warning && page != Page::Tariff && page != Page::Saved);
    // Only the refusal fetches its text from m_choice here; the question keeps what the
    // constructor or setInfoText put in.
    if (page == Page::Refused)
        lblInfo1->setText(m_choice.info1());
    const bool question = page == Page::Question;
    optAufzeichnen->setVisible(question);
    Option5->setVisible(question);
    lblInfo2->setVisible(page == Page::Tariff || page == Page::Saved);
    lblInfo2->setText(m_choice.info2());
    picTarife->setVisible(page == Page::Tariff);
    if (page == Page::Tariff)
        cmbProvider->setFocus();   // the page asks for the tariff: the list takes the keys
    else if (page == Page::Saved || page == Page::Refused)
        Command2->setFocus();
    // Nothing here restores the earlier caption, so once the last page is reached the button stays
    // at OK.
    if (m_choice.lastPage())
        Command2->setText(QStringLiteral("OK"));
}

void frmSetRasZoneNeu::next()
{
    // True ends the dialog. False means that m_choice wants to go on, so the widgets are brought
    // in line with its page.
    if (m_choice.next()) {
        accept();
        return;
    }
    refresh();
}

// No path here reaches QDialog::reject: after the message box the dialog stays open, and where
// closing is allowed it ends with the Accepted result.
void frmSetRasZoneNeu::reject()
{
    // The close box and Escape (QDialog::closeEvent calls reject): on the last page as
    // "OK", before it refused.
    if (m_choice.closeRequested()) {
        QDialog::accept();
        return;
    }
    m_boxes.warning(m_choice.cannotCancelText(), QString(), this);
}

} // namespace vantrel::targets
