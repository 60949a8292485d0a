// The world's sources as a graph of what includes what: a file pair (X.h with X.cpp) that
// reaches itself again through the world's own includes cannot be understood, built or tested
// without the rest of the cycle, so none may.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Graph = std::map<std::string, std::set<std::string>>;

// "world/Scene" for world/Scene.h and world/Scene.cpp alike: a header and its source are one
// piece.
Graph WorldIncludes() {
    Graph graph;
    const fs::path root = TESSALINE_SOURCE_DIR;
    const std::regex include(R"(^\s*#\s*include\s+"(world/[^"]+)\.h")");
    for (const auto& entry : fs::directory_iterator(root / "world")) {
        const fs::path path = entry.path();
        if (path.extension() != ".h" && path.extension() != ".cpp")
            continue;
        const std::string piece = "world/" + path.stem().string();
        graph[piece];
        std::ifstream in(path);
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, include) && match[1] != piece)
                graph[piece].insert(match[1]);
        }
    }
    return graph;
}

// The first cycle found, as the pieces along it with the first one again at the end; empty
// when there is none.
std::vector<std::string> FindCycle(const Graph& graph) {
    std::map<std::string, int> state;  // 1: on the current path, 2: done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& piece) {
        state[piece] = 1;
        path.push_back(piece);
        const auto found = graph.find(piece);
        if (found != graph.end()) {
            for (const std::string& next : found->second) {
                if (state[next] == 1) {
                    cycle.assign(std::find(path.begin(), path.end(), next), path.end());
                    cycle.push_back(next);
                    return true;
                }
                if (state[next] == 0 && visit(next))
                    return true;
            }
        }
        path.pop_back();
        state[piece] = 2;
        return false;
    };
    for (const auto& [piece, includes] : graph) {
        if (state[piece] == 0 && visit(piece))
            break;
    }
    return cycle;
}

TEST(WorldIncludes, NoPieceOfTheWorldIncludesItselfThroughOthers) {
    const Graph graph = WorldIncludes();
    ASSERT_GT(graph.size(), 10u);  // the sources were found
    ASSERT_TRUE(graph.count("world/Scene") && graph.count("world/World"));
    const std::vector<std::string> cycle = FindCycle(graph);
    std::string shown;
    for (const std::string& piece : cycle) shown += (shown.empty() ? "" : " -> ") + piece;
    EXPECT_TRUE(cycle.empty()) << shown;
}

// The check itself finds a cycle where there is one.
TEST(WorldIncludes, ACycleOfThreeIsFound) {
    const Graph graph = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    const std::vector<std::string> cycle = FindCycle(graph);
    ASSERT_EQ(cycle.size(), 4u);
    EXPECT_EQ(cycle.front(), cycle.back());
    EXPECT_TRUE(FindCycle({{"a", {"b"}}, {"b", {}}, {"c", {"a", "b"}}}).empty());
}

}  // namespace
