#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

// A throw-away certificate for 127.0.0.1 and localhost, its own CA, made
// with openssl in a temporary folder that goes with it. error says why there
// is none.
struct TlsTestFiles
{
    QTemporaryDir dir;
    QString certificate;
    QString key;
    QString error;

    TlsTestFiles()
    {
        certificate = dir.filePath(QStringLiteral("cert.pem"));
        key = dir.filePath(QStringLiteral("key.pem"));
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty()) {
            error = QStringLiteral("openssl no está instalado");
            return;
        }
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost",
                       "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", key, "-out", certificate});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            error = QString::fromLocal8Bit(openssl.readAllStandardError());
    }
};
