#pragma once

#include "Models/Result.h"
#include "Services/Account/AccountError.h"
#include "Services/Account/AccountSession.h"

#include <QCoroTask>
#include <functional>

/// What a service needs of the signed-in account: whether someone is signed in, and a session valid
/// for at least another minute (renewed when needed) or the reason there is none. The account
/// service provides both; until then the composition root gives `nobody()`.
struct UserAccount
{
    std::function<bool()> isSignedIn;
    std::function<QCoro::Task<Result<AccountSession, AccountError>>()> authorized;

    /// No one signed in: every service that needs the account does nothing.
    [[nodiscard]] static UserAccount nobody();
};
