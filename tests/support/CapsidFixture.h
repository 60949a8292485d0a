// A small icosahedral capsid as an mmCIF entry, made here rather than downloaded: a unit of
// helical chains placed off the centre, and assembly 1, its 60 copies under the rotations of
// the icosahedral group, with assembly 2 the five copies about one five-fold axis.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fixtures {

using Rotation = std::array<double, 9>;  // row by row

inline Rotation Multiply(const Rotation& a, const Rotation& b) {
    Rotation out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) out[r * 3 + c] += a[r * 3 + k] * b[k * 3 + c];
    return out;
}

inline Rotation AboutAxis(double x, double y, double z, double turns) {
    const double n = std::sqrt(x * x + y * y + z * z);
    x /= n;
    y /= n;
    z /= n;
    const double a = 2.0 * M_PI * turns;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double t = 1.0 - c;
    return {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
            t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
            t * x * z - s * y, t * y * z + s * x, t * z * z + c};
}

// The 60 rotations of the icosahedral group, the identity first: what a five-fold turn about a
// vertex (0, 1, phi) and a three-fold turn about the face centre (1, 1, 1) generate.
inline std::vector<Rotation> IcosahedralRotations() {
    const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
    const Rotation generators[] = {AboutAxis(0, 1, phi, 0.2), AboutAxis(1, 1, 1, 1.0 / 3.0)};
    std::vector<Rotation> group = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    const auto known = [&](const Rotation& r) {
        for (const Rotation& g : group) {
            double d = 0;
            for (int k = 0; k < 9; ++k) d += std::fabs(g[k] - r[k]);
            if (d < 1e-6)
                return true;
        }
        return false;
    };
    for (size_t i = 0; i < group.size(); ++i) {
        for (const Rotation& g : generators) {
            const Rotation r = Multiply(g, group[i]);
            if (!known(r))
                group.push_back(r);
        }
    }
    return group;
}

// The unit: chains labelled A, B, ... (author names A0, A1, ...), each a helix of residues
// numbered from 1 with atoms N, CA, C, O, standing side by side about the point (0, 0, radius);
// each chain's helix is listed in _struct_conf. 4 * chains * residues atoms in all.
inline std::string CapsidCif(int chains, int residues, double radius = 150.0) {
    std::string t = "data_CAPSID\n_struct.title 'An icosahedral test capsid'\n#\n";
    t += "loop_\n_struct_conf.conf_type_id\n_struct_conf.pdbx_PDB_helix_id\n"
         "_struct_conf.beg_auth_asym_id\n_struct_conf.beg_auth_seq_id\n"
         "_struct_conf.end_auth_asym_id\n_struct_conf.end_auth_seq_id\n";
    const auto label = [](int k) {
        std::string s;
        for (int n = k;; n = n / 26 - 1) {
            s.insert(s.begin(), static_cast<char>('A' + n % 26));
            if (n < 26)
                break;
        }
        return s;
    };
    char line[200];
    for (int k = 0; k < chains; ++k) {
        std::snprintf(line, sizeof line, "HELX_P %d A%d 1 A%d %d\n", k + 1, k, k, residues);
        t += line;
    }
    t += "#\nloop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n"
         "_atom_site.label_atom_id\n_atom_site.label_comp_id\n_atom_site.label_asym_id\n"
         "_atom_site.label_seq_id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n"
         "_atom_site.auth_seq_id\n_atom_site.auth_asym_id\n_atom_site.pdbx_PDB_model_num\n";
    const char* const names[] = {"N", "CA", "C", "O"};
    const char* const elements[] = {"N", "C", "C", "O"};
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(chains))));
    int id = 1;
    for (int k = 0; k < chains; ++k) {
        // An alpha helix: 100 degrees and 1.5 A a residue, the chains 10 A apart.
        const double cx = (k % side - (side - 1) / 2.0) * 10.0;
        const double cy = (k / side - (side - 1) / 2.0) * 10.0;
        for (int r = 0; r < residues; ++r) {
            for (int a = 0; a < 4; ++a) {
                const double angle = (r * 100.0 + a * 25.0) * M_PI / 180.0;
                const double x = cx + 2.3 * std::cos(angle);
                const double y = cy + 2.3 * std::sin(angle);
                const double z = radius + (r - residues / 2.0) * 1.5 + a * 0.37;
                std::snprintf(line, sizeof line,
                              "ATOM %d %s %s ALA %s %d %.3f %.3f %.3f %d A%d 1\n", id++,
                              elements[a], names[a], label(k).c_str(), r + 1, x, y, z, r + 1, k);
                t += line;
            }
        }
    }
    const std::vector<Rotation> group = IcosahedralRotations();
    t += "#\nloop_\n_pdbx_struct_assembly.id\n_pdbx_struct_assembly.oligomeric_details\n"
         "_pdbx_struct_assembly.oligomeric_count\n1 60-meric 60\n2 pentameric 5\n";
    std::string asyms;
    for (int k = 0; k < chains; ++k) asyms += (k ? "," : "") + label(k);
    // The five-fold turns about the vertex: the identity and four more of the group's.
    std::vector<int> five = {1};
    for (size_t g = 1; g < group.size() && five.size() < 5; ++g) {
        const Rotation& r = group[g];
        const double phi = (1.0 + std::sqrt(5.0)) / 2.0;
        const double v[3] = {0, 1, phi};
        double moved[3] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) moved[i] += r[i * 3 + j] * v[j];
        if (std::fabs(moved[0] - v[0]) + std::fabs(moved[1] - v[1]) + std::fabs(moved[2] - v[2]) <
            1e-6)
            five.push_back(static_cast<int>(g) + 1);
    }
    std::string fiveList;
    for (size_t k = 0; k < five.size(); ++k) fiveList += (k ? "," : "") + std::to_string(five[k]);
    t += "#\nloop_\n_pdbx_struct_assembly_gen.assembly_id\n"
         "_pdbx_struct_assembly_gen.oper_expression\n_pdbx_struct_assembly_gen.asym_id_list\n";
    t += "1 '(1-60)' " + asyms + "\n2 '(" + fiveList + ")' " + asyms + "\n";
    t += "#\nloop_\n_pdbx_struct_oper_list.id\n_pdbx_struct_oper_list.type\n";
    for (const char* item : {"matrix[1][1]", "matrix[1][2]", "matrix[1][3]", "vector[1]",
                             "matrix[2][1]", "matrix[2][2]", "matrix[2][3]", "vector[2]",
                             "matrix[3][1]", "matrix[3][2]", "matrix[3][3]", "vector[3]"})
        t += std::string("_pdbx_struct_oper_list.") + item + "\n";
    for (size_t g = 0; g < group.size(); ++g) {
        const Rotation& r = group[g];
        std::snprintf(line, sizeof line,
                      "%zu 'point symmetry operation' %.10f %.10f %.10f 0 %.10f %.10f %.10f 0 "
                      "%.10f %.10f %.10f 0\n",
                      g + 1, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
        t += line;
    }
    return t + "#\n";
}

}  // namespace fixtures
