/*
 * Builds the form for one connection's data and reports what the user does with it through
 * edited() and closeClicked(); loading and saving values is left to its owner. Signals that also
 * fire when code sets a value are held back by the filling flag, while the others come from user
 * input alone. showMode() and showBaseFee() adapt captions and fields to the kind of row. Two
 * helpers support typing: eventFilter() completes entries in the three boxes, and chooseCategory()
 * collects several categories in one text.
 */
#include "picEigenschaften.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

namespace vantrel::app::connlist {

namespace {

QComboBox* editableBox(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // Must come first, because the completer belongs to the line edit that only an editable box
    // has. NoInsert keeps typed texts from becoming list entries when Enter is pressed.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The box completes the typed start from its list, case-sensitively.
    box->setCompleter(nullptr);
    return box;
}

} // namespace

picEigenschaften::picEigenschaften(const QString& currency, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("picEigenschaften"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(420);

    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    imgEigensch = new QLabel(this);
    imgEigensch->setObjectName(QStringLiteral("imgEigensch"));
    imgEigensch->setFixedSize(32, 32);
    lblEigenschaften = new QLabel(QStringLiteral("Verbindungsdaten bearbeiten"), this);
    lblEigenschaften->setObjectName(QStringLiteral("lblEigenschaften"));
    QFont headFont(QStringLiteral("Verdana"));
    headFont.setPointSize(11);
    headFont.setBold(true);
    lblEigenschaften->setFont(headFont);
    lblAusblendenEigenschaften = new QLabel(QStringLiteral("×"), this);
    lblAusblendenEigenschaften->setObjectName(QStringLiteral("lblAusblendenEigenschaften"));
    lblAusblendenEigenschaften->setToolTip(QStringLiteral("Ausblenden"));
    lblAusblendenEigenschaften->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter() watches the mouse release on the cross and
    // emits closeClicked().
    lblAusblendenEigenschaften->installEventFilter(this);
    head->addWidget(imgEigensch);
    head->addWidget(lblEigenschaften, 1);
    head->addWidget(lblAusblendenEigenschaften, 0, Qt::AlignTop);
    outer->addLayout(head);

    auto* grid = new QGridLayout;
    const auto picker = [this](const QString& name) {
        auto* d = new QDateTimeEdit(this);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setLocale(QLocale(QLocale::German, QLocale::Germany));   // "Do", not "Thu"
        d->setDisplayFormat(QStringLiteral("ddd',' dd.MM.yyyy  HH:mm:ss"));
        // dateTimeChanged also fires when code sets the date. Code that fills the pickers must
        // therefore set filling first, or loading a row would count as an edit.
        connect(d, &QDateTimeEdit::dateTimeChanged, this, [this] {
            if (!filling)
                emit edited();
        });
        return d;
    };
    // A maxLength of 0 sets no limit of its own, as for txtDaten. textEdited fires for user input
    // but not for setText(), so no check of filling is needed here.
    const auto line = [this](const QString& name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        connect(e, &QLineEdit::textEdited, this, [this] { emit edited(); });
        return e;
    };
    beginPicker = picker(QStringLiteral("clsDateTimePickerBeginn"));
    endPicker = picker(QStringLiteral("clsDateTimePickerEnde"));
    // The boxes of the grid have their labels beside them, not as buddies: named for screen readers.
    beginPicker->setAccessibleName(QStringLiteral("Beginn"));
    endPicker->setAccessibleName(QStringLiteral("Ende"));
    lblEnde = new QLabel(QStringLiteral("Ende:"), this);
    grid->addWidget(new QLabel(QStringLiteral("Beginn:"), this), 0, 0);
    grid->addWidget(beginPicker, 0, 1, 1, 3);
    grid->addWidget(lblEnde, 1, 0);
    grid->addWidget(endPicker, 1, 1, 1, 3);
    txtGebuehren = line(QStringLiteral("txtGebuehren"), 10);
    txtGebuehren->setAccessibleName(QStringLiteral("Gebühren"));
    auto* fee = new QHBoxLayout;
    fee->addWidget(txtGebuehren);
    auto* currencyLabel = new QLabel(currency, this);
    currencyLabel->setObjectName(QStringLiteral("Label11"));
    fee->addWidget(currencyLabel);
    grid->addWidget(new QLabel(QStringLiteral("Gebühren:"), this), 2, 0);
    grid->addLayout(fee, 2, 1);
    lblDaten = new QLabel(QStringLiteral("Daten in Bytes:"), this);
    txtDaten = line(QStringLiteral("txtDaten"), 0);
    txtDaten->setAccessibleName(QStringLiteral("Daten in Bytes"));
    grid->addWidget(lblDaten, 2, 2);
    grid->addWidget(txtDaten, 2, 3);
    lblE = new QLabel(QStringLiteral("Tarifeinheiten:"), this);
    txtEinheiten = line(QStringLiteral("txtEinheiten"), 5);
    txtEinheiten->setAccessibleName(QStringLiteral("Tarifeinheiten"));
    grid->addWidget(lblE, 3, 2);
    grid->addWidget(txtEinheiten, 3, 3);
    outer->addLayout(grid);

    auto* divider = new QLabel(QStringLiteral("Tarif, Verbindungsziel, Kategorien und Kommentar"), this);
    divider->setObjectName(QStringLiteral("lblDivider"));
    QFont bold = divider->font();
    bold.setBold(true);
    divider->setFont(bold);
    divider->setStyleSheet(QStringLiteral("color: #404040; border-bottom: 1px solid #808080;"));
    outer->addWidget(divider);

    auto* form = new QFormLayout;
    cmbProvider = editableBox(QStringLiteral("cmbProvider"), this);
    txtZiel = editableBox(QStringLiteral("txtZiel"), this);
    cmbKategorienEig = editableBox(QStringLiteral("cmbKategorienEig"), this);
    // A box and the edit in it are read alike: by the label beside them.
    for (const auto& [box, name] : {std::pair{cmbProvider, QStringLiteral("Tarif")}, std::pair{txtZiel, QStringLiteral("Verbindungsziel")},
                                    std::pair{cmbKategorienEig, QStringLiteral("Kategorien")}}) {
        box->setAccessibleName(name);
        box->lineEdit()->setAccessibleName(name);
    }
    txtKommentar = new QPlainTextEdit(this);
    txtKommentar->setObjectName(QStringLiteral("txtKommentar"));
    txtKommentar->setTabChangesFocus(true);   // Tab leaves the comment, as in every other field
    form->addRow(QStringLiteral("Tarif:"), cmbProvider);
    form->addRow(QStringLiteral("Verbindungsziel:"), txtZiel);
    form->addRow(QStringLiteral("Kategorien:"), cmbKategorienEig);
    form->addRow(QStringLiteral("Kommentar:"), txtKommentar);
    // Stretch 1 gives spare height to the form rather than to the header, the grid or the buttons.
    outer->addLayout(form, 1);
    for (QComboBox* box : {cmbProvider, txtZiel, cmbKategorienEig}) {
        box->lineEdit()->installEventFilter(this);
        // textEdited covers typing only. A choice from the list reaches edited() through the
        // activated signals connected below.
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this] { emit edited(); });
    }
    // activated fires only for a choice by the user, even if the same entry is picked again, so
    // filling the box from code reports nothing.
    connect(cmbProvider, &QComboBox::activated, this, [this] { emit edited(); });
    connect(txtZiel, &QComboBox::activated, this, [this] { emit edited(); });
    // No direct edited() connection here: chooseCategory() first puts the combined text into the
    // box and then emits it, so a receiver reads the final text.
    connect(cmbKategorienEig, &QComboBox::textActivated, this, &picEigenschaften::chooseCategory);
    // Choosing an entry makes the box replace its whole text with that entry. The typed text is
    // remembered here so that chooseCategory() can put it back in front.
    connect(cmbKategorienEig->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& t) { m_kategorienVorher = t; });
    // textChanged fires for setPlainText() as well, so the comment depends on filling just as the
    // pickers do.
    connect(txtKommentar, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling)
            emit edited();
    });

    auto* buttons = new QHBoxLayout;
    cmdSpeichern = new QPushButton(QStringLiteral("Änderungen speichern"), this);
    cmdSpeichern->setObjectName(QStringLiteral("cmdSpeichern"));
    cmdVerwerfen = new QPushButton(QStringLiteral("Änderungen verwerfen"), this);
    cmdVerwerfen->setObjectName(QStringLiteral("cmdVerwerfen"));
    // Both buttons start hidden. This class neither shows them nor handles their clicks;
    // showMode() changes only their captions.
    cmdSpeichern->hide();
    cmdVerwerfen->hide();
    buttons->addStretch();
    buttons->addWidget(cmdSpeichern);
    buttons->addWidget(cmdVerwerfen);
    outer->addLayout(buttons);
    // Each call places the second widget right after the first in the tab chain, so the calls must
    // follow the chain from front to back.
    setTabOrder(txtGebuehren, txtDaten);
    setTabOrder(txtDaten, txtEinheiten);
    setTabOrder(txtEinheiten, cmbProvider);
    setTabOrder(cmbProvider, txtZiel);
    setTabOrder(txtZiel, cmbKategorienEig);
    setTabOrder(cmbKategorienEig, txtKommentar);
    setTabOrder(txtKommentar, cmdSpeichern);
    setTabOrder(cmdSpeichern, cmdVerwerfen);
}

void picEigenschaften::showMode(bool add, bool baseFeePicture)
{
    lblEigenschaften->setText(add ? QStringLiteral("Neue Verbindung hinzufügen") : QStringLiteral("Verbindungsdaten bearbeiten"));
    cmdSpeichern->setText(add ? QStringLiteral("Verbindung speichern") : QStringLiteral("Änderungen speichern"));
    cmdVerwerfen->setText(add ? QStringLiteral("Eingaben verwerfen") : QStringLiteral("Änderungen verwerfen"));
    // A new connection takes precedence: with add set, baseFeePicture has no effect on the
    // picture.
    const QString icon = add ? QStringLiteral("ICON_VERBINDUNG_NEU")
                             : baseFeePicture ? QStringLiteral("ICON_GRUNDGEBUEHR") : QStringLiteral("ICON_VERBINDUNG");
    // The picture's name is kept as a property, because the pixmap shown is one of the style's
    // standard icons and does not carry that name.
    imgEigensch->setProperty("icon", icon);
    imgEigensch->setPixmap(style()->standardIcon(add ? QStyle::SP_FileDialogNewFolder
                                                     : baseFeePicture ? QStyle::SP_FileDialogInfoView
                                                                      : QStyle::SP_DriveNetIcon)
                               .pixmap(32, 32));
}

void picEigenschaften::showBaseFee(bool baseFee)
{
    for (QWidget* w : std::initializer_list<QWidget*>{endPicker, lblEnde, lblE, txtEinheiten, lblDaten, txtDaten})
        w->setVisible(!baseFee);
    // Tariff and target stay visible with their texts but cannot be changed for such a row.
    cmbProvider->setEnabled(!baseFee);
    txtZiel->setEnabled(!baseFee);
}

bool picEigenschaften::baseFeeShown() const
{
    // isHidden() tells whether this picker was hidden itself, not whether it is on screen, so the
    // answer holds even while the whole panel is hidden. The picker's visibility is the only
    // record of this mode.
    return endPicker->isHidden();
}

void picEigenschaften::chooseCategory(const QString& entry)
{
    // A chosen category is added to those typed, once.
    const QString before = m_kategorienVorher;
    QString text = entry;
    // With "Arbeit" before, choosing "Reise" gives "Arbeit, Reise"; choosing "Reise" again leaves
    // that text as it is. With nothing before, the entry stands alone.
    if (!before.isEmpty())
        text = before.contains(entry) ? before : before + QStringLiteral(", ") + entry;
    cmbKategorienEig->setEditText(text);
    // The combined text becomes the base for the next choice. setEditText() emits no textEdited,
    // so the lambda in the constructor would not record it.
    m_kategorienVorher = text;
    emit edited();
}

bool picEigenschaften::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblAusblendenEigenschaften && event->type() == QEvent::MouseButtonRelease) {
        emit closeClicked();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (QComboBox* box : {cmbProvider, txtZiel, cmbKategorienEig}) {
            // Keys without printable text, such as arrows, Backspace or Ctrl shortcuts, get no
            // completion and take the normal path.
            if (watched != box->lineEdit() || key->text().isEmpty() || !key->text()[0].isPrint())
                continue;
            // Typing help: the first entry that starts with the typed start, in its own case.
            QLineEdit* e = box->lineEdit();
            // Only the text left of the cursor counts as typed. What stands to its right may be
            // the selected rest of the last completion and is dropped.
            const QString prefix = e->text().left(e->cursorPosition()) + key->text();
            const int found = box->findText(prefix, Qt::MatchStartsWith);
            // findText() ignores case with these flags, so its first hit is tested again with
            // case. Returning false lets the edit insert the key itself, which then reports the
            // change through textEdited.
            if (found < 0 || !box->itemText(found).startsWith(prefix, Qt::CaseSensitive))
                return false;
            box->setCurrentIndex(found);
            e->setText(box->itemText(found));
            // The negative length selects backwards from the end and leaves the cursor after the
            // typed part. For "Pri" and the entry "Privat" this is setSelection(6, -3): "vat" is
            // selected, the cursor stands at 3, and the next key extends "Pri".
            e->setSelection(int(e->text().size()), int(prefix.size()) - int(e->text().size()));
            // setText() does not emit textEdited, so the change is reported by hand.
            emit edited();
            // The key is already part of the new text; passing it on would insert it a second
            // time.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vantrel::app::connlist
