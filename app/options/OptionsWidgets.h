/*
 * Builds label and button pieces for the options dialogs, so that these look and behave alike. The
 * widgets get a Qt parent, which deletes them, so callers must not.
 */
#pragma once
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// Small pieces the options dialogs share.
namespace vantrel::app::options::widgets {

// Only the weight changes; family and size come from the label's current font.
inline QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

inline QLabel* note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// "OK" (default, cmdOK) and "Abbrechen" (cmdAbbrechen, rejects) at the right of a row.
inline std::pair<QPushButton*, QPushButton*> okCancelRow(QDialog* dialog, QVBoxLayout* layout,
                                                         const char* okName = "cmdOK",
                                                         const char* cancelName = "cmdAbbrechen")
{
    // Created without a parent; addLayout below hands it to the given layout.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QLatin1String(okName));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    cancel->setObjectName(QLatin1String(cancelName));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    // Only the cancel button is wired here. The caller has to connect the returned first button,
    // or OK does nothing.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

} // namespace vantrel::app::options::widgets
