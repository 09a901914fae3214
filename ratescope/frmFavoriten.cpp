/*
 * Edits a working copy of the stored favourites in a modal dialog. The constructor loads the
 * setting into m_editor, which holds the entries and the selected position. The arrow, separator
 * and remove handlers change the editor and then call showList, which rebuilds the list widget and
 * the button states from it. Row changes in the widget flow the other way, into the editor. The
 * settings are written only on OK, so cancelling drops the changes.
 */
#include "frmFavoriten.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ChartServices.h"
#include "TariffKey.h"
#include "settings/SettingsStore.h"
#include "ui/TahomaFont.h"

namespace vantrel::ratescope {

// The section string is moved into m_section, so the editor is loaded through m_section and not
// through the emptied parameter; m_section must stay declared before m_editor.
frmFavoriten::frmFavoriten(settings::SettingsStore& settings, QString section, ChartServices& services, bool tahoma,
                           QWidget* parent)
    : QDialog(parent), m_settings(settings), m_section(std::move(section)), m_services(services),
      m_editor(m_settings.get(m_section, QStringLiteral("TarifinfoFavorites")))
{
    setObjectName(QStringLiteral("frmFavoriten"));
    setWindowTitle(QStringLiteral("Favoriten verwalten"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    auto* text = new QLabel(QStringLiteral(
        "Favoriten dienen zum schnellen Zugriff auf häufig benutzte Tarife. Verwenden Sie die Pfeil-Schaltflächen "
        "rechts neben der Liste, um die Reihenfolge festzulegen, in der die Favoriten im Menü angezeigt werden."));
    text->setWordWrap(true);
    grid->addWidget(text, 0, 0, 1, 2);
    m_liste = new QListWidget;
    m_liste->setObjectName(QStringLiteral("Liste"));
    grid->addWidget(m_liste, 1, 0, 4, 1);
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(QString::fromUtf8(name));
        // Keeps Enter on the OK button even when another button has the focus.
        b->setAutoDefault(false);
        return b;
    };
    m_up = button("cmdUp", QStringLiteral("▲"));
    m_up->setToolTip(QStringLiteral("Nach oben verschieben"));
    m_down = button("cmdDown", QStringLiteral("▼"));
    m_down->setToolTip(QStringLiteral("Nach unten verschieben"));
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(m_up);
    arrows->addWidget(m_down);
    arrows->addStretch();
    grid->addLayout(arrows, 1, 1);
    m_separator = button("Command3", QStringLiteral("Trennlinie einfügen"));
    m_remove = button("Command5", QStringLiteral("Entfernen"));
    auto* ok = button("Command2", QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = button("Command1", QStringLiteral("Abbrechen"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_separator);
    row->addWidget(m_remove);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    grid->addLayout(row, 5, 0, 1, 2);

    connect(m_up, &QPushButton::clicked, this, &frmFavoriten::cmdUp_Click);
    connect(m_down, &QPushButton::clicked, this, &frmFavoriten::cmdDown_Click);
    connect(m_separator, &QPushButton::clicked, this, &frmFavoriten::Command3_Click);
    connect(m_remove, &QPushButton::clicked, this, &frmFavoriten::Command5_Click);
    connect(ok, &QPushButton::clicked, this, &frmFavoriten::Command2_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Moving and removing take no row of their own, so the editor has to follow the row the user
    // picks.
    connect(m_liste, &QListWidget::currentRowChanged, this, [this](int row) { m_editor.select(row); });

    if (tahoma)
        ui::useTahomaWhereAvailable(this);
    // Twips at 15 to the pixel, in whole numbers: 6264 / 15 gives 417 and 5292 / 15 gives 352.
    resize(6264 / 15, 5292 / 15);
    if (parent) {
        const QRect p = parent->frameGeometry();
        // Centred on the parent's frame, then lifted by 250 / 15 = 16 pixels.
        move(p.left() + (p.width() - width()) / 2, p.top() + (p.height() - height()) / 2 - 250 / 15);
    }
    showList();
}

QPushButton* frmFavoriten::button(const QString& name) const
{
    // Null when no button has that object name.
    return findChild<QPushButton*>(name);
}

void frmFavoriten::showList()
{
    // clear() and setCurrentRow() emit currentRowChanged, whose handler would overwrite the
    // editor's selection before it is read below.
    const QSignalBlocker block(m_liste);
    m_liste->clear();
    for (const QString& entry : m_editor.entries())
        m_liste->addItem(TariffKey::favoriteListText(entry));
    m_liste->setCurrentRow(m_editor.selected());
    m_up->setEnabled(m_editor.upDownSeparatorEnabled());
    m_down->setEnabled(m_editor.upDownSeparatorEnabled());
    m_separator->setEnabled(m_editor.upDownSeparatorEnabled());
    m_remove->setEnabled(m_editor.removeEnabled());
}

void frmFavoriten::cmdUp_Click()
{
    m_editor.moveUp();
    showList();
}

void frmFavoriten::cmdDown_Click()
{
    m_editor.moveDown();
    showList();
}

void frmFavoriten::Command3_Click()
{
    // A false result means the list is full and brings the message; the redraw is the same either
    // way.
    if (!m_editor.insertSeparator())
        m_services.message(QStringLiteral("Sie können nicht mehr als 30 Favoriten (inklusive Trennlinien) hinzufügen."),
                           ChartServices::Icon::Exclamation);
    showList();
}

void frmFavoriten::Command5_Click()
{
    m_editor.remove();
    showList();
}

void frmFavoriten::Command2_Click()
{
    // Stored before accept(), because the caller rereads the setting once exec() has returned.
    m_settings.save(m_section, QStringLiteral("TarifinfoFavorites"), m_editor.value());
    m_settings.sync();
    accept();
}

} // namespace vantrel::ratescope
