#pragma once
// One line per record field: the property the JSON reader fills by name (the key is the
// member's name), the member with its default, and its plain accessor.
//   RECORD_FIELD(QString, error_code, ErrorCode, QStringLiteral(""))
//   RECORD_MEMBER(QList<TagListData>, data, {})          // no accessor
// Both leave the access public, so a record may begin with them right after Q_GADGET. A type
// with a comma needs an alias first.
#include <QtCore/qobjectdefs.h>

#define RECORD_MEMBER(Type, name, ...) \
    Q_PROPERTY(Type name MEMBER name) \
public: \
    Type name = __VA_ARGS__;

#define RECORD_FIELD(Type, name, Getter, ...) \
    RECORD_MEMBER(Type, name, __VA_ARGS__) \
    Type Getter() const { return name; }
