/*
 * Supplies the German texts that the program and its form show, each built afresh by an inline
 * function so that several source files can include them. FeedbackProgram uses the refusal text,
 * and frmFeedback::load fills the window with the opening set. Later the form swaps single texts
 * as the address field changes, while sending and when the outcome is known.
 */
#pragma once
#include <QString>

namespace vantrel::feedback::texts {

// The program's string table (its numbers kept for reference in the form).
inline QString t1713() { return QStringLiteral("Vantrel entfernen"); }
inline QString t1717() { return QStringLiteral("Bevor Vantrel entfernt wird:"); }
inline QString t1718() { return QStringLiteral("Sie können mir helfen, das Programm zu verbessern!"); }
inline QString t1719()
{
    return QStringLiteral("Bitte geben Sie daher noch kurz an, warum Sie Vantrel deinstallieren.\nHerzlichen Dank!\n"
                          "Quillmar, Entwickler von Vantrel");
}
inline QString t1720()
{
    return QStringLiteral("Dieses Programm ist ein Modul von Vantrel und kann nicht selbstständig ausgeführt werden!");
}
inline QString t1721() { return QStringLiteral("Warum möchten Sie Vantrel deinstallieren (Mehrfachauswahl möglich)?"); }
// This text and the next four are the captions of the five check boxes, in the order of the
// request's reason keys. Moving one without its key would file answers under the wrong reason.
inline QString t1722() { return QStringLiteral("Ich habe seit kurzem eine Flatrate und halte das Programm jetzt für überflüssig"); }
inline QString t1723() { return QStringLiteral("Ich habe einen DSL-Router, daher ist das Programm für mich nicht brauchbar"); }
inline QString t1724() { return QStringLiteral("Ich könnte das Programm wohl brauchen, es ist mir aber zu kompliziert"); }
inline QString t1725() { return QStringLiteral("Das Programm stürzt häufig ab oder macht Probleme"); }
inline QString t1726() { return QStringLiteral("Mir fehlen im Programm entscheidende Funktionen"); }
inline QString t1727() { return QStringLiteral("Welche Funktionen vermissten Sie, welche Probleme traten auf? (optional)"); }
// Shown on the send button while the address field is empty; t1807 replaces it as soon as the
// field holds text.
inline QString t1728() { return QStringLiteral("Anonym absenden"); }
inline QString t1729() { return QStringLiteral("Ignorieren"); }
// Takes the place of the question while the request is under way.
inline QString t1730() { return QStringLiteral("Ihr Feedback wird übermittelt.\nBitte warten..."); }
inline QString t1731() { return QStringLiteral("Vielen Dank!"); }
// Names the "OK" caption that frmFeedback::sendFinished gives the remaining button, so the two
// must stay in step.
inline QString continueLine() { return QStringLiteral("Klicken Sie auf \"OK\", um das Entfernen von Vantrel fortzusetzen."); }
inline QString t1732() { return QStringLiteral("Ihr Feedback wurde erfolgreich an Quillmar übermittelt!\n\n\n\n") + continueLine(); }
// The real outcome when the request did not arrive (time-out or error).
inline QString notDelivered(const QString& reason)
{
    // The reason lands inside brackets in mid-sentence, so it should carry no full stop: a
    // time-out reads "(Zeitüberschreitung)."
    return QStringLiteral("Ihr Feedback konnte leider nicht an Quillmar übermittelt werden (%1).\n\n\n\n").arg(reason)
        + continueLine();
}
inline QString t1733() { return QStringLiteral("Ihr Beitrag ist anonym, ich erfahre nicht, wer den Beitrag abgeschickt hat"); }
inline QString t1807() { return QStringLiteral("Absenden"); }
inline QString t1808()
{
    return QStringLiteral("Ihre E-Mail-Adresse (optional; ermöglicht mir, auf Ihr Feedback zu antworten):");
}
inline QString t1809()
{
    return QStringLiteral("Ihre E-Mail-Adresse wird nur zur Beantwortung Ihres Feedbacks verwendet und nicht für andere "
                          "Zwecke wie z.B. Werbenachrichten missbraucht.");
}
inline QString t1810() { return QStringLiteral("Programmautor Quillmar garantiert:"); }

} // namespace vantrel::feedback::texts
