#pragma once

#include "lumo/core/Object.h"

#include <string>
#include <string_view>

namespace lumo::game::stats {

// The comparison of a trigger condition: the value's number against the condition's target, both single
// precision. Each kind is one shared instance, found by its symbol; every kind but NEQ is false when either
// number is NaN (NEQ is then true), as the float comparisons are.
class Equation : public core::Object {
public:
    class EQ;
    class NEQ;
    class GT;
    class EQGT;
    class LS;
    class EQLS;

    virtual bool isTrue(float value, float target) const = 0;

    // "=", "!=", ">", ">=", "<" or "<=".
    virtual std::string_view symbol() const = 0;

    // The comparison filed under symbol, or null.
    static const Equation* getEquation(std::string_view symbol);

    std::string toString() const override { return std::string(symbol()); }
    using core::Object::toString;
};

class Equation::EQ final : public Equation {
public:
    bool isTrue(float value, float target) const override { return value == target; }
    std::string_view symbol() const override { return "="; }
};

class Equation::NEQ final : public Equation {
public:
    bool isTrue(float value, float target) const override { return value != target; }
    std::string_view symbol() const override { return "!="; }
};

class Equation::GT final : public Equation {
public:
    bool isTrue(float value, float target) const override { return value > target; }
    std::string_view symbol() const override { return ">"; }
};

class Equation::EQGT final : public Equation {
public:
    bool isTrue(float value, float target) const override { return value >= target; }
    std::string_view symbol() const override { return ">="; }
};

class Equation::LS final : public Equation {
public:
    bool isTrue(float value, float target) const override { return value < target; }
    std::string_view symbol() const override { return "<"; }
};

class Equation::EQLS final : public Equation {
public:
    bool isTrue(float value, float target) const override { return value <= target; }
    std::string_view symbol() const override { return "<="; }
};

} // namespace lumo::game::stats
