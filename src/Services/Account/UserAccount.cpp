/*
 * Builds the signed-out account: asking it for a session yields `notSignedIn`.
 */
#include "Services/Account/UserAccount.h"

UserAccount UserAccount::nobody()
{
    return {
        [] { return false; },
        []() -> QCoro::Task<Result<AccountSession, AccountError>> { co_return AccountError::notSignedIn(); },
    };
}
