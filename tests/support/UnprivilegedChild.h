#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace lumo::test
{
/** What a body run in a child process reported. */
struct ChildOutcome
{
    bool ran = false;        // false: no such child could be made; `problem` says why
    std::string problem;     // what the body (or the child's end) reported
};

/** Where file modes matter, a test must not run as root (root may write anything). Runs
    `body` in a child process, as the user "nobody" when the tests run as root and as ourselves
    otherwise; the body returns what went wrong, empty when everything held. */
ChildOutcome runWithoutRootRights (const std::function<std::string()>& body);

/** How long a child may take and how much more memory it may claim than it started with. */
struct ChildLimits
{
    int deadlineSeconds = 20;
    std::size_t extraMemoryBytes = std::size_t (512) << 20;
};

/** For code that, when it is wrong, blocks for good (a named pipe's open) or reads without end
    (a device): runs `body` in a child process that is killed once the deadline passes, with its
    address space capped, so that the test fails instead of hanging the suite or filling the
    machine's memory. The problem then says what happened. Sanitizer builds reserve address
    space of their own and run without the cap. */
ChildOutcome runWithLimits (const std::function<std::string()>& body, ChildLimits limits = {});
} // namespace lumo::test
