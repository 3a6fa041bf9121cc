/*
 * Weighs one transfer against the settings, with public sources judged first and on a shorter
 * delay.
 */
#include "Services/Download/ClearingRule.h"

using namespace std::chrono_literals;

namespace {

constexpr auto PublicGrace = 10s;
constexpr auto FinishedGrace = 20s;
constexpr auto LongestSeeding = 48h;

} // namespace

namespace ClearingRule {

double shareRatio(const Torrent& torrent)
{
    return torrent.downloadedBytes < 1 ? 0.0 : double(torrent.uploadedBytes) / double(torrent.downloadedBytes);
}

bool shouldClear(const Torrent& torrent, const Facts& facts, const Settings& settings)
{
    if (torrent.percentDone < 1.0 || torrent.errorMessage || facts.isRescue || !facts.sinceCompletion)
        return false;
    const std::chrono::seconds elapsed = *facts.sinceCompletion;
    // A public transfer is decided here, whatever its ratio; with `clearPublic` off it follows the
    // ordinary rule below.
    if (facts.isPublicSource && settings.clearPublic)
        return elapsed >= PublicGrace;
    if (!settings.clearFinished || facts.ratioAlertRaised || elapsed < FinishedGrace)
        return false;
    // With a limit of 2.0, 3 GB sent for 2 GB received is 1.5: the transfer stays until 48 hours
    // have passed, unless it is stopped.
    const bool stillSeeding = settings.seedBeforeClearing && torrent.status != Torrent::Status::Stopped
        && shareRatio(torrent) < facts.seedRatioLimit;
    return !stillSeeding || elapsed >= LongestSeeding;
}

} // namespace ClearingRule
