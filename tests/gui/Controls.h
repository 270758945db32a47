// A window's control as its tests reach it: by the name the program's design
// gives it (the control's object name), whatever field of the window holds it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace zorozod::test {

inline const QObject* ObjectOf(const QObject* window) { return window; }
template <class W>
const QObject* ObjectOf(const std::unique_ptr<W>& window) {
    return window.get();
}
template <class W>
const QObject* ObjectOf(const QPointer<W>& window) {
    return window.data();
}

template <class T, class W>
T* Control(const W& window, const char* name) {
    T* control = ObjectOf(window)->template findChild<T*>(QString::fromLatin1(name));
    if (!control) ADD_FAILURE() << "the window has no control named " << name;
    return control;
}

}  // namespace zorozod::test
