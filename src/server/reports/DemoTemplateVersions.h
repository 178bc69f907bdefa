#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>

class Database;

// The SHA-256 (hex) of a template's content.
QByteArray DemoTemplateHash(const QByteArray& content);
// Whether the content is one the demo shipped for that template file, now or
// before: a template row holding it is still the demo's, untouched by a clerk.
bool IsShippedDemoTemplate(const QString& file, const QByteArray& content);
// How many contents the demo has shipped in all; grows with every change to
// a template file, so the refresh that depends on it runs again.
int ShippedDemoTemplateVersions();

// Whether a content is one the demo shipped for a template file.
using ShippedTemplateCheck = std::function<bool(const QString& file, const QByteArray& content)>;
// The template row takes the file's current content when the demo wrote it
// (its note) and it still holds a content the demo shipped for that file; a
// template a clerk changed or saved under another note stays as it is.
void RefreshUntouchedDemoTemplate(Database& database, const QVariant& templateId, const QString& file,
                                  const ShippedTemplateCheck& shipped = IsShippedDemoTemplate);
