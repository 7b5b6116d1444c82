import QtQuick
NoSuchType { }
