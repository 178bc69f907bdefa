#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure carrying the Spanish text the clerk reads. The application's
// exception handler shows message(); EAbort is shown by nobody.
class Exception : public std::exception
{
public:
    explicit Exception(const QString& message);
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that is not a number, date or identifier of the expected kind.
class EConvertError : public Exception { public: using Exception::Exception; };
// A variant whose kind cannot become the kind asked for.
class EVariantError : public Exception { public: using Exception::Exception; };
// An amount outside the range of Currency.
class EOverflow : public Exception { public: using Exception::Exception; };
class EZeroDivide : public Exception { public: using Exception::Exception; };
// A broken invariant (QNTR_ASSERT); raised in every build.
class EAssertionFailed : public Exception { public: using Exception::Exception; };
// Datasets, packets and the server's data errors.
class EDatabaseError : public Exception { public: using Exception::Exception; };
class ECompressionError : public Exception { public: using Exception::Exception; };

// Ends the current operation without any further message.
class EAbort : public Exception
{
public:
    EAbort();
};

[[noreturn]] void Abort();
