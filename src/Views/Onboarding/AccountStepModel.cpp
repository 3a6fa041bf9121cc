/*
 * Drives the account form: the mode and the two typed texts decide the wording, the readiness and
 * which service call `submit` starts. The outcome of a call comes back through the service's
 * signals rather than through `run`, except for the reset link, where `run` itself moves the form
 * to its sent mode. Nearly all properties share the `changed` signal, so one emission makes the
 * view read them again. `done` depends only on the session going from absent to present, whatever
 * caused it.
 */
#include "AccountStepModel.h"

#include "Components/SourceBinding.h"
#include "Models/Text.h"

using namespace Qt::StringLiterals;

AccountStepModel::AccountStepModel(QObject* parent)
    : QObject(parent)
{
}

void AccountStepModel::setAccount(AccountService* account)
{
    const bool moved = rebindSource(this, m_account, account, [this](AccountService* source) {
        connect(source, &AccountService::sessionChanged, this, &AccountStepModel::sessionChanged);
        // Busy state, error and notice are read straight from the service, so its three signals
        // are passed on as the `changed` their properties announce.
        for (auto signal :
            { &AccountService::isWorkingChanged, &AccountService::lastErrorChanged, &AccountService::noticeChanged })
            connect(source, signal, this, &AccountStepModel::changed);
    });
    if (!moved)
        return;
    // The value found when the step is first shown triggers nothing: only a change to signed in.
    m_wasSignedIn = m_account && m_account->isSignedIn();
    Q_EMIT accountChanged();
    Q_EMIT changed();
}

void AccountStepModel::sessionChanged()
{
    const bool signedIn = m_account->isSignedIn();
    // Compared with the last state seen, so a session signal that arrives while already signed in
    // does not announce `done` again; signing out rearms it.
    const bool arrived = signedIn && !m_wasSignedIn;
    m_wasSignedIn = signedIn;
    if (arrived)
        Q_EMIT done();
}

void AccountStepModel::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT changed();
}

void AccountStepModel::setEmail(const QString& email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT changed();
}

void AccountStepModel::setPassword(const QString& password)
{
    if (m_password == password)
        return;
    m_password = password;
    Q_EMIT changed();
}

// Lengths are characters as the user sees them; the password is never trimmed.
bool AccountStepModel::isReady(Mode mode, const QString& email, const QString& password)
{
    // Blanks around the address do not count towards its length: " ab " has two characters here
    // and stays under the minimum of three.
    const QStringView identifier = Text::trimmedOfBlanks(email);
    const bool passwordLongEnough = Text::characterCount(password) >= MinimumPassword;
    const bool addressLike = identifier.contains(u'@') && identifier.contains(u'.');
    switch (mode) {
    case Mode::signIn:
        // A handle is accepted here, so only the length is checked; the other modes need an
        // address, with both "@" and ".".
        return Text::characterCount(identifier) >= MinimumIdentifier && passwordLongEnough;
    case Mode::signUp:
        return addressLike && passwordLongEnough;
    case Mode::forgot:
        return addressLike;
    case Mode::sent:
        // This mode has no form to fill in; a submission passes this check and `run` then does
        // nothing.
        return true;
    }
    return false;
}

QString AccountStepModel::passwordNote(Mode mode, const QString& password, bool refused)
{
    const bool hasField = mode == Mode::signIn || mode == Mode::signUp;
    // Four characters typed leave 6 - 4 = 2 missing; zero or less means the password is long
    // enough and the note stays empty.
    const qsizetype missing = MinimumPassword - Text::characterCount(password);
    if (!hasField || missing <= 0 || (password.isEmpty() && !refused))
        return {};
    return u"Six caractères au moins : il en manque "_s + QString::number(missing) + u"."_s;
}

void AccountStepModel::setNewcomer(bool newcomer)
{
    if (m_newcomer == newcomer)
        return;
    m_newcomer = newcomer;
    Q_EMIT changed();
}

AccountStepModel::Texts AccountStepModel::texts(Mode mode, bool newcomer)
{
    const QString address = u"Adresse e-mail"_s;
    const QString addressPrompt = u"prenom@exemple.fr"_s;
    const QString backToSignIn = u"Revenir à la connexion"_s;
    switch (mode) {
    case Mode::signIn:
        // Only the title and subtitle of this mode depend on `newcomer`.
        return { .title = newcomer ? u"Bienvenue"_s : u"Content de vous revoir"_s,
            .subtitle = newcomer
                ? u"Connectez‑vous avec votre @ ou votre adresse, ou créez un compte : il garde votre médiathèque d'un ordinateur à l'autre."_s
                : u"Avec votre @ ou votre adresse. Il garde votre médiathèque d'un ordinateur à l'autre."_s,
            .identifierLabel = u"@ ou adresse e-mail"_s,
            .identifierPrompt = u"@pseudonyme  ou  adresse e-mail"_s,
            .button = u"Se connecter"_s,
            .link = u"Mot de passe oublié ?"_s };
    case Mode::signUp:
        return { .title = u"Votre compte"_s,
            .subtitle
            = u"Il garde votre médiathèque d'un ordinateur à l'autre et permet de regarder un film à deux, chacun chez soi."_s,
            .identifierLabel = address,
            .identifierPrompt = addressPrompt,
            .button = u"Créer mon compte"_s,
            .link = u"Mot de passe oublié ?"_s };
    case Mode::forgot:
        return { .title = u"Mot de passe oublié"_s,
            .subtitle = u"Indiquez l'adresse de votre compte : un lien de réinitialisation vous sera envoyé."_s,
            .identifierLabel = address,
            .identifierPrompt = addressPrompt,
            .button = u"Envoyer le lien"_s,
            .link = backToSignIn };
    case Mode::sent:
        return { .title = u"Vérifiez votre boîte"_s,
            .subtitle = u"Le lien est parti."_s,
            .identifierLabel = address,
            .identifierPrompt = addressPrompt,
            .button = {},
            .link = backToSignIn };
    }
    return {};
}

QString AccountStepModel::message() const
{
    if (!m_account)
        return {};
    // An error hides a notice present at the same time.
    return m_account->lastError().value_or(m_account->notice().value_or(QString()));
}

void AccountStepModel::pick(int segment)
{
    setMode(segment == 1 ? Mode::signUp : Mode::signIn);
}

void AccountStepModel::followLink()
{
    // The picker shows in exactly the two modes whose link reads "Mot de passe oublié ?", so the
    // test follows the link's wording: from signing in or signing up it leads to the reset form,
    // from the other two modes back to signing in.
    setMode(showsPicker() ? Mode::forgot : Mode::signIn);
}

void AccountStepModel::submit()
{
    if (!isReady()) {
        // The first refusal sets the flag for good and emits once, so that `passwordNote` is read
        // again and an empty field now says that six characters are missing. Later refusals change
        // nothing and emit nothing.
        if (!m_refused) {
            m_refused = true;
            Q_EMIT changed();
        }
        return;
    }
    // Readiness is already established, so `canSubmit` adds the busy check: a second press while
    // the service works starts nothing. The task is dropped on purpose, as the coroutine runs on
    // without its handle.
    if (m_account && canSubmit())
        (void)run(m_mode, m_email, m_password);
}

// The service trims and sorts out the identifier itself; the texts go as typed.
QCoro::Task<> AccountStepModel::run(Mode mode, QString email, QString password)
{
    // The step or the service may be destroyed while a call is awaited. These guarded pointers
    // live in the coroutine's own frame and become null then, whereas reading a member through
    // `this` after the wait would touch a dead object. The texts are taken by value for the same
    // reason, and later typing does not alter the call under way.
    const QPointer self(this);
    const QPointer account(m_account);
    switch (mode) {
    case Mode::signIn: {
        auto signingIn = account->signInWithIdentifier(email, password);
        co_await signingIn;
        break;
    }
    case Mode::signUp: {
        auto signingUp = account->signUp(email, password);
        co_await signingUp;
        break;
    }
    case Mode::forgot: {
        auto asking = account->resetPassword(email);
        co_await asking;
        // Whatever the mode now: a user who went back meanwhile still learns that the link left.
        if (self && account && !account->lastError())
            self->setMode(Mode::sent);
        break;
    }
    case Mode::sent:
        break;
    }
}
