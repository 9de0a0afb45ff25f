#include "support/UnprivilegedChild.h"

#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <thread>

// Windows has neither fork() nor root: a body runs on a thread of its own in this process.
// runWithoutRootRights needs nothing more (file attributes bind every user alike); for
// runWithLimits, a body that blocks for good is reported when its deadline passes and left
// behind (the test fails, the suite goes on). Memory is not capped.
namespace lumo::test
{
namespace
{
    std::string runBody (const std::function<std::string()>& body)
    {
        try
        {
            return body();
        }
        catch (const std::exception& e)
        {
            return std::string ("the body threw: ") + e.what();
        }
    }
} // namespace

ChildOutcome runWithoutRootRights (const std::function<std::string()>& body) { return { true, runBody (body) }; }

ChildOutcome runWithLimits (const std::function<std::string()>& body, ChildLimits limits)
{
    auto task = std::make_shared<std::packaged_task<std::string()>> ([body] { return runBody (body); });
    auto result = task->get_future();
    std::thread ([task] { (*task)(); }).detach();
    if (result.wait_for (std::chrono::seconds (limits.deadlineSeconds)) != std::future_status::ready)
        return { true, "(still busy after " + std::to_string (limits.deadlineSeconds) + " s: it blocked or read without end, and was left behind)" };
    return { true, result.get() };
}
} // namespace lumo::test
