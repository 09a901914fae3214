/*
 * Builds the customise dialog and carries its choices between the stored settings and the main
 * window. The constructor creates the controls, loads the stored values, remembers three of them
 * and connects the handlers last. From then on a click on one of those three boxes reaches the
 * main window through the host callbacks, before anything is stored. ok() writes the values and
 * marks the dialog as confirmed; done(), through which OK, Cancel and the window's close button
 * pass, takes the preview back unless that mark is set.
 */
#include "frmAnpassen.h"

#include "LogOnValues.h"

#include "settings/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::app {

namespace {

// List entries in their order and their codes.
const std::pair<const char*, int> kAnimations[] = {{"(Keine)", 2}, {"Entfalten", 1}, {"Abrollen", 0}, {"Abwechselnd", 3}};

QLabel* customizeHeading(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QCheckBox* box(const QString& name, const QString& text, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

QFrame* line(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

// Compares the whole text exactly, so case and brackets count. Code and list position differ:
// "(Keine)" stands at index 0 but has code 2, which is why the code is looked up by text and not
// taken from the index.
int menuAnimationCode(const QString& listText)
{
    for (const auto& [text, code] : kAnimations)
        if (listText == QString::fromUtf8(text))
            return code;
    // An empty text ends here too, as it comes from a combo box without a selection, and gives the
    // same code as "Abrollen".
    return 0;
}

frmAnpassen::frmAnpassen(settings::SettingsStore& settings, QString section, AnpassenHost host, bool tahoma,
                         QWidget* parent)
    : QDialog(parent), m_settings(settings), m_section(std::move(section)), m_host(std::move(host))
{
    setObjectName(QStringLiteral("frmAnpassen"));
    setWindowTitle(QStringLiteral("Anpassen"));
    auto* layout = new QVBoxLayout(this);
    auto* label1 = new QLabel(
        QStringLiteral("Sie können die Symbolleiste, Navigationsleiste, Adressleiste und Menüs von Vantrel anpassen."), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    layout->addWidget(label1);
    layout->addWidget(line(this));
    layout->addWidget(customizeHeading(QStringLiteral("Label20"), QStringLiteral("Symbolleiste"), this));
    layout->addWidget(m_toolbar = box(QStringLiteral("chkSymbolleisteBeschriftungen"),
                                      QStringLiteral("Beschriftungen unter den Symbolen anzeigen"), this));
    layout->addWidget(customizeHeading(QStringLiteral("Label2"), QStringLiteral("Navigationsleiste"), this));
    layout->addWidget(m_dataBar = box(QStringLiteral("chkDatenleisteBeschriftungen"),
                                      QStringLiteral("Beschriftungen unter den Symbolen anzeigen"), this));
    layout->addWidget(m_quickInfo = box(QStringLiteral("chkDatenleisteQuickInfo"),
                                        QStringLiteral("Kurzerklärung für jeden Bereich als QuickInfo anzeigen"), this));
    layout->addWidget(customizeHeading(QStringLiteral("Label5"), QStringLiteral("Adressleiste"), this));
    layout->addWidget(m_address = box(QStringLiteral("chkAdressleiste"),
                                      QStringLiteral("Adressleiste bei Vantrel-Startseite einblenden"), this));
    layout->addWidget(customizeHeading(QStringLiteral("Label3"), QStringLiteral("Menüs"), this));
    auto* animationRow = new QHBoxLayout;
    auto* label4 = new QLabel(QStringLiteral("Menü-Animation:"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    m_animation = new QComboBox(this);
    m_animation->setObjectName(QStringLiteral("cmbMenuesAnimation"));
    for (const auto& [text, code] : kAnimations)
        m_animation->addItem(QString::fromUtf8(text));
    animationRow->addWidget(label4);
    animationRow->addWidget(m_animation, 1);
    layout->addLayout(animationRow);
    layout->addWidget(line(this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    // Runs after the controls exist, because findChildren sees just those already created. Each
    // font is copied and only its family replaced, so the headings stay bold.
    if (tahoma)
        for (QWidget* w : findChildren<QWidget*>()) {
            QFont f = w->font();
            f.setFamily(QStringLiteral("Tahoma"));
            w->setFont(f);
        }

    // Loading: the handlers below act only while the dialog is visible.
    const auto flag = [this](const char* key, const char* def) {
        return settingAsWholeNumber(m_settings.get(m_section, QLatin1String(key), QLatin1String(def))) != 0;
    };
    m_toolbar->setChecked(flag("ToolbarCaptions", "1"));
    m_dataBar->setChecked(flag("DataBarCaptions", "1"));
    m_quickInfo->setChecked(flag("DataBarShowToolTips", "1"));
    m_address->setChecked(flag("ShowAddressBar", "0"));
    const QString stored = m_settings.get(m_section, QStringLiteral("MenuAnimation"), QStringLiteral("2"));
    // Adding the first entry to an empty combo box selects it, so the selection is cleared before
    // the search. A stored "1" picks index 1, "Entfalten"; a stored "7" matches no code and leaves
    // the box empty, and OK would then save 0.
    m_animation->setCurrentIndex(-1);
    for (int i = 0; i < int(std::size(kAnimations)); ++i)
        if (stored == QString::number(kAnimations[i].second))
            m_animation->setCurrentIndex(i);
    // These three are the state to which done() returns the main window. The tips box and the
    // animation have no counterpart here because they are not previewed.
    m_loadedToolbar = m_toolbar->isChecked();
    m_loadedDataBar = m_dataBar->isChecked();
    m_loadedAddress = m_address->isChecked();

    // An empty callback in the host is skipped, so the dialog also works with a host that fills in
    // just some of them.
    connect(m_toolbar, &QCheckBox::toggled, this, [this](bool on) {
        if (isVisible() && m_host.AnpassenSymbolleiste)
            m_host.AnpassenSymbolleiste(on);
    });
    connect(m_dataBar, &QCheckBox::toggled, this, [this](bool on) {
        if (isVisible() && m_host.AnpassenOutlookBar)
            m_host.AnpassenOutlookBar(on);
    });
    connect(m_address, &QCheckBox::toggled, this, [this](bool on) {
        if (isVisible() && m_host.setAdressleisteAnzeigen)
            m_host.setAdressleisteAnzeigen(on);
    });
    connect(m_ok, &QPushButton::clicked, this, &frmAnpassen::ok);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAnpassen::ok()
{
    const auto text = [](QCheckBox* c) { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); };
    m_settings.save(m_section, QStringLiteral("ToolbarCaptions"), text(m_toolbar));
    m_settings.save(m_section, QStringLiteral("DataBarCaptions"), text(m_dataBar));
    m_settings.save(m_section, QStringLiteral("DataBarShowToolTips"), text(m_quickInfo));
    m_settings.save(m_section, QStringLiteral("ShowAddressBar"), text(m_address));
    // The code is saved and handed to the host at once, since the animation reaches the main
    // window only on OK.
    const int code = menuAnimationCode(m_animation->currentText());
    m_settings.save(m_section, QStringLiteral("MenuAnimation"), QString::number(code));
    if (m_host.setMenuAnimation)
        m_host.setMenuAnimation(code);
    // The callback's sense is the reverse of the box: a ticked box shows the tips and therefore
    // passes false for hiding.
    if (m_host.AddHideDataBarToolTips)
        m_host.AddHideDataBarToolTips(!m_quickInfo->isChecked());
    // Must be set before accept(), which calls done(); otherwise done() would undo the preview
    // that was just saved.
    m_okPressed = true;
    accept();
}

void frmAnpassen::done(int result)
{
    // Compares the boxes as they stand now with the loaded state. A box ticked and unticked again
    // equals the loaded state and causes no call. The host is called directly and the boxes are
    // not reset, as the dialog is closing.
    if (!m_okPressed) {
        // Undo the preview of what differs from the loaded state.
        if (m_toolbar->isChecked() != m_loadedToolbar && m_host.AnpassenSymbolleiste)
            m_host.AnpassenSymbolleiste(m_loadedToolbar);
        if (m_dataBar->isChecked() != m_loadedDataBar && m_host.AnpassenOutlookBar)
            m_host.AnpassenOutlookBar(m_loadedDataBar);
        if (m_address->isChecked() != m_loadedAddress && m_host.setAdressleisteAnzeigen)
            m_host.setAdressleisteAnzeigen(m_loadedAddress);
    }
    QDialog::done(result);
}

} // namespace vantrel::app
