/*
 * Lets test classes register a factory under their name during static initialisation, so that main
 * can look one up and build just that suite.
 */
#pragma once
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace kal::wintest {

using SuiteFactory = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, SuiteFactory>& Suites();

struct RegisterSuite {
    RegisterSuite(const char* name, SuiteFactory f) { Suites()[name] = std::move(f); }
};

}  // namespace kal::wintest

#define KAL_WIN_SUITE(Class) \
    static ::kal::wintest::RegisterSuite register_##Class(#Class, [] { return std::make_unique<Class>(); })
