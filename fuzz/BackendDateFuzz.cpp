// Any text as a date of a backend row: refused, or read as a date that writes and reads back equal
// (to the whole second the writer keeps). The seeds include the ends of the years it writes.
#include "FuzzInput.h"
#include "Services/Account/BackendDate.h"

#include <QJsonValue>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FuzzInput::text(data, size);
    const std::optional<QDateTime> date = BackendDate::parse(text);
    BackendDate field;
    std::optional<StrictJson::Error> error;
    FUZZ_EXPECT(read(QJsonValue(text), field, error) == date.has_value());
    if (!date) {
        FUZZ_EXPECT(error && error->kind == StrictJson::Error::Kind::unreadableDate);
        return 0;
    }
    FUZZ_EXPECT(date->isValid() && field.value == *date);
    const QString written = BackendDate::text(*date);
    const std::optional<QDateTime> reread = BackendDate::parse(written);
    FUZZ_EXPECT(reread && *reread == date->addMSecs(-date->time().msec()));
    FUZZ_EXPECT(BackendDate::text(*reread) == written);
    return 0;
}
