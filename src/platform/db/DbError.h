#pragma once

#include <QString>
#include <stdexcept>

// A database error raised to the caller: the message, and the statement that failed.
//
// An error of the engine or its driver carries the engine's text in the user's words
// (DbError::engine): the engine's text, then a sentence of what happened and what to do
// ("engine text:sentence*", EngineMessage), which the message routine shows as the sentence with
// the engine's text as the detail. The system's own messages (a check, a refusal) stand as given.
class DbError : public std::runtime_error
{
public:
    // What the engine says went wrong, as far as the user's sentence depends on it.
    enum class Kind {
        Other,          // any other failure of the engine
        Unique,         // a value that must be unique is held already
        NotNull,        // a value that must be given is missing
        Constraint,     // a check of the schema, or a reference to a row that is not there
        ConnectionLost, // the server's session ended: its work is not saved
        Unreachable,    // the server cannot be reached
        WrongPassword,  // the server refuses the account's password (wrong, or expired)
        NoDatabase,     // the server has no database of the name the service gives
        LoginRefused,   // the server lets the account not log in (no login right, or not from here)
        Busy,           // another workstation's lock did not end in time
        Conflict,       // the server broke a deadlock or a serialization failure: the unit of work
                        // may simply run again (UnitOfWork::run does)
        Corrupt,        // the database file is damaged or is no database
        Exhausted,      // the numbers of a sequence or of a code's cards are used up
        DiskFull,       // the disk that holds the database has no room left
        ReadOnly,       // the database's folder or file cannot be written (or the server only reads)
    };

    explicit DbError(const QString &message, const QString &sql = QString(), Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_kind(kind)
    {
    }
    // An error of the engine: its text followed by the user's sentence of the kind.
    static DbError engine(Kind kind, const QString &engineText, const QString &sql = QString());
    // The user's sentence of a kind (Busy: of a wait for another workstation that ran out).
    static QString sentence(Kind kind);
    // What an error of the embedded engine is, by its extended result code and, where the engine
    // could not open, read or write a file, by the system's reason (the engine's system errno).
    static Kind embeddedKind(int extendedCode, int systemErrno = 0);
    // What a failure of the database server is, by its state (SQLSTATE).
    static Kind serverKind(const QString &state);
    // Why the database server refused a login, by the state it answered with (empty: it did not
    // answer, and is unreachable).
    static Kind loginKind(const QString &state);

    QString message() const { return m_message; }
    QString sql() const { return m_sql; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    QString m_sql;
    Kind m_kind = Kind::Other;
};
