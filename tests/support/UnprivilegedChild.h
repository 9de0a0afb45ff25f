#pragma once

#include <functional>
#include <string>

namespace lumo::test
{
/** Where file modes matter, a test must not run as root (root may write anything). Runs
    `body` in a child process, as the user "nobody" when the tests run as root and as ourselves
    otherwise; the body returns what went wrong, empty when everything held. */
struct ChildOutcome
{
    bool ran = false;        // false: no such child could be made; `problem` says why
    std::string problem;     // what the body (or the child's end) reported
};

ChildOutcome runWithoutRootRights (const std::function<std::string()>& body);
} // namespace lumo::test
