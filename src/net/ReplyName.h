#pragma once
// The name under which an operation answers, bound to the record type its
// "Finished" notification carries. Each request singleton declares its names
// once (UserDAL::kLogin); screens and tests use those constants, so a typo or
// a wrong record type does not compile.

#include <QString>

template <class Record>
struct ReplyName {
  const char* name;

  QString operation() const { return QString::fromLatin1(name); }
  QString finished() const { return operation() + QStringLiteral("Finished"); }
  QString failed() const { return operation() + QStringLiteral("Failed"); }
};
