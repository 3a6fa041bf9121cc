/*
 * Builds the access used without an account: signed out, every session refused.
 */
#include "Services/Account/AccountAccess.h"

AccountAccess AccountAccess::nobody()
{
    return {
        [] { return false; },
        []() -> QCoro::Task<Result<AccountSession, AccountError>> { co_return AccountError::notSignedIn(); },
    };
}
