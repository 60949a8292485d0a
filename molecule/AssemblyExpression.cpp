// Operator expressions into lists of ids, and those into transforms.
#include "molecule/AssemblyExpression.h"

#include <charconv>

namespace {

// Turns text such as "(1-2)(3,4)" into lists of operator ids, and those into one transform per
// combination. ParseOperatorExpression strips blanks, cuts the text into factors at the
// parentheses and hands each to ParseList. ExpandOperatorExpression runs that parse first,
// resolves every id against the operators, and only then multiplies, growing the product one
// factor at a time. The first failure ends the work with its reason in error, and the caller's
// output list is left empty; on success error is not touched.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Digits alone pass, so a sign or a missing end, as in "3-", is refused. It also means from_chars
// takes the whole text, so ParseList need only look at its error code.
bool IsNumber(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// One comma-separated list, "2,3-8", onto ids.
bool ParseList(std::string_view list, std::vector<std::string>& ids, std::string& error) {
    if (list.empty()) {
        error = "an empty list of operators";
        return false;
    }
    size_t start = 0;
    // The bound includes the size so that a trailing comma is noticed: for "1," start becomes 2,
    // equal to the size, and the empty item there is an error. After a last item without a comma,
    // start is size + 1 and the loop ends.
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item = list.substr(start, comma - start);
        start = comma + 1;
        if (item.empty()) {
            error = "an empty place in the list " + Quoted(list);
            return false;
        }
        // The first dash splits the item, so "1-2-3" leaves "2-3" as its upper end, which IsNumber
        // refuses.
        const size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            ids.emplace_back(item);
            continue;
        }
        const std::string_view from = item.substr(0, dash);
        const std::string_view to = item.substr(dash + 1);
        uint64_t lo = 0;
        uint64_t hi = 0;
        // A number too large for 64 bits fails in from_chars and gets the same error as text that
        // is not a number.
        const bool numbers =
            IsNumber(from) && IsNumber(to) &&
            std::from_chars(from.data(), from.data() + from.size(), lo).ec == std::errc() &&
            std::from_chars(to.data(), to.data() + to.size(), hi).ec == std::errc();
        if (!numbers) {
            error = "the range " + Quoted(item) + " is not between two whole numbers";
            return false;
        }
        if (hi < lo) {
            error = "the range " + Quoted(item) + " runs backwards";
            return false;
        }
        // The difference is one less than the count: "1-100000" gives 99999 and passes, "0-100000"
        // is refused. It must follow the backwards check, as the unsigned subtraction would wrap.
        if (hi - lo >= kMaxAssemblyCopies) {
            error = "the range " + Quoted(item) + " stands for more than " +
                    std::to_string(kMaxAssemblyCopies) + " operators";
            return false;
        }
        for (uint64_t k = lo; k <= hi; ++k) {
            ids.push_back(std::to_string(k));
        }
    }
    return true;
}

}  // namespace

bool ParseOperatorExpression(std::string_view expression,
                             std::vector<std::vector<std::string>>& factors, std::string& error) {
    factors.clear();
    // A text field may break a long expression over lines.
    std::string text;
    // Blanks go from inside ids and numbers too, so "1 2" reads as "12".
    for (char c : expression) {
        if (!IsBlank(c)) {
            text += c;
        }
    }
    if (text.empty()) {
        error = "the operator expression is empty";
        return false;
    }
    const std::string_view all(text);
    size_t p = 0;
    size_t product = 1;
    while (p < all.size()) {
        std::string_view list;
        if (all[p] == '(') {
            // Looking for either parenthesis catches nesting: in "((1))" the next one found is
            // another '(', reported as unclosed.
            const size_t close = all.find_first_of("()", p + 1);
            if (close == std::string_view::npos || all[close] != ')') {
                error = "the operator expression " + Quoted(all) + " has an unclosed '('";
                factors.clear();
                return false;
            }
            list = all.substr(p + 1, close - p - 1);
            p = close + 1;
        } else if (all[p] == ')') {
            error = "the operator expression " + Quoted(all) + " has a ')' without its '('";
            factors.clear();
            return false;
        } else {
            // Bare text up to the next parenthesis is a factor of its own: "1" or "1-5".
            const size_t end = std::min(all.find_first_of("()", p), all.size());
            list = all.substr(p, end - p);
            p = end;
        }
        std::vector<std::string>& ids = factors.emplace_back();
        if (!ParseList(list, ids, error)) {
            error = "in the operator expression " + Quoted(all) + ": " + error;
            factors.clear();
            return false;
        }
        product *= ids.size();  // each factor below the bound, so no overflow before the check
        // The limit itself is allowed: "(1-1000)(1-100)" makes 100000 and passes,
        // "(1-1000)(1-101)" makes 101000 and fails.
        if (product > kMaxAssemblyCopies) {
            error = "the operator expression " + Quoted(all) + " stands for more than " +
                    std::to_string(kMaxAssemblyCopies) + " copies";
            factors.clear();
            return false;
        }
    }
    return true;
}

bool ExpandOperatorExpression(std::string_view expression, const AssemblyOperators& operators,
                              std::vector<AssemblyTransform>& transforms, std::string& error) {
    transforms.clear();
    std::vector<std::vector<std::string>> factors;
    if (!ParseOperatorExpression(expression, factors, error)) {
        return false;
    }
    // These pointers refer into the caller's operators, which must stay unchanged until the
    // products are made.
    std::vector<std::vector<const AssemblyTransform*>> resolved(factors.size());
    for (size_t f = 0; f < factors.size(); ++f) {
        for (const std::string& id : factors[f]) {
            // Looked up before the usable transforms so that the error gives the recorded reason.
            // A broken operator the expression does not name does no harm.
            if (const auto bad = operators.broken.find(id); bad != operators.broken.end()) {
                error = "operator " + Quoted(id) + " cannot be used: " + bad->second;
                return false;
            }
            const auto it = operators.transforms.find(id);
            if (it == operators.transforms.end()) {
                error = "the operator list has no operator " + Quoted(id);
                return false;
            }
            if (!it->second.IsFinite()) {
                error = "operator " + Quoted(id) + " has a matrix that is not finite";
                return false;
            }
            resolved[f].push_back(&it->second);
        }
    }
    // One default transform seeds the product; from an empty list every factor would yield
    // nothing.
    transforms.assign(1, AssemblyTransform{});
    for (const auto& factor : resolved) {
        std::vector<AssemblyTransform> next;
        next.reserve(transforms.size() * factor.size());
        // With factors {1,2} and {3,4} the second pass gives 1·3, 1·4, 2·3, 2·4.
        for (const AssemblyTransform& left : transforms) {
            for (const AssemblyTransform* right : factor) {
                next.push_back(left.Then(*right));
            }
        }
        transforms = std::move(next);
    }
    // Finite matrices can still overflow when multiplied, so the products are checked as well as
    // the operators.
    for (const AssemblyTransform& t : transforms) {
        if (!t.IsFinite()) {
            error = "the operator expression " + Quoted(expression) +
                    " gives a matrix that is not finite";
            transforms.clear();
            return false;
        }
    }
    return true;
}
