/*
 * Passes the import's commands to the counter link, with an empty second argument.
 */
#include "ImportWiring.h"

#include "shell/CounterLink.h"

namespace vantrel::app::connlist {

void ImportWiring::sendCounterCommand(const QString& command)
{
    m_counter.send(command, QString());
}

} // namespace vantrel::app::connlist
