// The operator expressions of mmCIF's _pdbx_struct_assembly_gen.oper_expression: "1", "1,3,5",
// "(1-60)", "(2,3-8)", "1-5", and products of parenthesised lists such as "(1-5)(6-10)", which
// stand for every pair of one operator from each list, the right-hand one applied first. Ids are
// any text without blanks, commas, dashes or parentheses ("P", "X0"); a range runs between two
// whole numbers only.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "molecule/Assembly.h"

// The most copies one expression, and one assembly, may stand for: well above the archive's
// largest (a few thousand, for the big helical and icosahedral products), well below what
// would exhaust memory (each copy's transform takes 96 bytes here, its atoms far more later).
constexpr size_t kMaxAssemblyCopies = 100'000;

// An expression as lists of operator ids, left to right: one list per parenthesised factor, or
// one for an expression without parentheses. False with error in words when the expression is
// malformed, a range is not between whole numbers or runs backwards, or the product stands for
// more than kMaxAssemblyCopies.
bool ParseOperatorExpression(std::string_view expression,
                             std::vector<std::vector<std::string>>& factors, std::string& error);

// Operators by id, and those whose matrix could not be read, by id, with why.
struct AssemblyOperators {
    std::map<std::string, AssemblyTransform, std::less<>> transforms;
    std::map<std::string, std::string, std::less<>> broken;
};

// The expression's transforms in the order the copies are made: the leftmost factor varies
// slowest; each is left * ... * right. False with error when ParseOperatorExpression is, or
// an id is not among operators, or names one that is broken or not finite.
bool ExpandOperatorExpression(std::string_view expression, const AssemblyOperators& operators,
                              std::vector<AssemblyTransform>& transforms, std::string& error);
