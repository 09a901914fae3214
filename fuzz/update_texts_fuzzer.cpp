// The texts the update check downloads: the version text and the job file of a
// day (first byte: which). Every job taken has bare file names and, when it
// downloads, a digest.
#include "FuzzTarget.h"
#include "OnlineRules.h"

#include <QDate>

VANTREL_FUZZ_TARGET(update_texts)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    if (size < 1)
        return 0;
    const QByteArray text = fuzz::bytes(data + 1, size - 1);
    if (data[0] & 1) {
        // As the check reads the version answer.
        online::leadingNumber(QString::fromLatin1(text).trimmed());
        return 0;
    }
    int rejected = 0;
    const QList<online::UpdateJob> jobs = online::parseJobFile(text, QDate(2026, 12, 17), &rejected);
    fuzz::require(rejected >= 0);
    for (const online::UpdateJob& job : jobs) {
        fuzz::require(online::isBareFileName(job.name) && online::isBareFileName(job.file));
        fuzz::require(!job.needsFile() || online::isSha256Hex(QString::fromLatin1(job.sha256)));
        online::jobListText(job);
    }
    return 0;
}
