// Any text as a link opened from one of the backend's e-mails: read or refused, and what it tells
// always carries its text (the recovery's token, the failure's reason).
#include "FuzzInput.h"
#include "Services/Account/AuthLink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString link = FuzzInput::text(data, size);
    const QHash<QString, QString> parameters = AuthLink::parameters(link);
    for (auto parameter = parameters.cbegin(); parameter != parameters.cend(); ++parameter)
        FUZZ_EXPECT(!parameter.key().contains(u'&') && !parameter.value().isEmpty());
    const std::optional<AuthLink::Outcome> outcome = AuthLink::read(link);
    if (!outcome)
        return 0;
    FUZZ_EXPECT(link.startsWith(u"vimbo:"));
    switch (outcome->kind) {
    case AuthLink::Outcome::Kind::recovery:
        FUZZ_EXPECT(!outcome->text.isEmpty());
        break;
    case AuthLink::Outcome::Kind::failure:
        FUZZ_EXPECT(!outcome->text.isEmpty());
        break;
    case AuthLink::Outcome::Kind::confirmed:
        FUZZ_EXPECT(outcome->text.isEmpty());
        break;
    }
    return 0;
}
