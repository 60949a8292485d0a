#!/usr/bin/env python3
"""Makes the mmCIF twins of the sample PDB files (run by hand; the outputs are committed).

gemmi's converter (Debian package gemmi) writes the twin; its 0.5.7 writer leaves out
columns every wwPDB mmCIF file has, so they are put back here in the wwPDB's order:
_atom_site.group_PDB (ATOM/HETATM from the PDB record), auth_comp_id and auth_atom_id, and
_entity.pdbx_description (the molecule names of COMPND). Lines but HELIX are cut to 72 columns
first: old files keep ids in columns 73-80, which the converter otherwise takes for charges and
names.

    tests/data/mmcif/make_twins.py data/PDB tests/data/mmcif
"""
import os
import subprocess
import sys
import tempfile

DESCRIPTIONS = {  # entity id -> description, as the entries' COMPND records name them
    "1tii": {"D": "HEAT LABILE ENTEROTOXIN TYPE IIB", "A": "HEAT LABILE ENTEROTOXIN TYPE IIB",
             "C": "HEAT LABILE ENTEROTOXIN TYPE IIB", "water": "water"},
    "1hpv": {"A": "HIV-1 PROTEASE", "478!": "VX-478", "water": "water"},
}


def pdb_atoms(path):
    atoms = []
    for line in open(path, encoding="latin-1"):
        if line.startswith("ENDMDL"):
            break
        if line.startswith(("ATOM", "HETATM")):
            atoms.append((line[0:6].strip(), line[12:16].strip(), line[17:20].strip()))
    return atoms


def quoted(value):
    return "'" + value + "'" if any(c in value for c in " '\"#") else value


def fix(cif_text, atoms, descriptions):
    out = []
    lines = cif_text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line == "_entity.type" and descriptions:
            out.append(line)
            out.append("_entity.pdbx_description")
            i += 1
            while lines[i].strip():
                entity = lines[i].split()[0]
                out.append(lines[i] + " " + quoted(descriptions.get(entity, "?")))
                i += 1
            continue
        if line == "_atom_site.id":
            tags = []
            while lines[i].startswith("_atom_site."):
                tags.append(lines[i])
                i += 1
            order = ["_atom_site.group_PDB"] + tags
            order.insert(order.index("_atom_site.auth_seq_id") + 1, "_atom_site.auth_comp_id")
            order.insert(order.index("_atom_site.auth_asym_id") + 1, "_atom_site.auth_atom_id")
            out.extend(order)
            n = 0
            while i < len(lines) and lines[i].strip() and not lines[i].startswith(("_", "#", "loop_")):
                import shlex
                values = dict(zip(tags, shlex.split(lines[i], posix=True)))
                record, name, residue = atoms[n]
                values["_atom_site.group_PDB"] = record
                values["_atom_site.auth_comp_id"] = residue
                values["_atom_site.auth_atom_id"] = name
                out.append(" ".join(quoted(values[t]) if values[t] else "''" for t in order))
                n += 1
                i += 1
            assert n == len(atoms), (n, len(atoms))
            continue
        out.append(line)
        i += 1
    return "\n".join(out)


def main(pdb_dir, out_dir):
    for name in ("1tii", "1hpv", "il2"):
        source = os.path.join(pdb_dir, name + ".pdb")
        with tempfile.TemporaryDirectory() as tmp:
            cut = os.path.join(tmp, name + ".pdb")
            with open(cut, "w", encoding="latin-1") as f:
                for line in open(source, encoding="latin-1"):
                    helix = line.startswith("HELIX")  # its length stands in columns 72-76
                    f.write(line if helix else line.rstrip("\n")[:72] + "\n")
            cif = os.path.join(tmp, name + ".cif")
            subprocess.run(["gemmi", "convert", cut, cif], check=True)
            text = open(cif).read()
        with open(os.path.join(out_dir, name + ".cif"), "w") as f:
            f.write(fix(text, pdb_atoms(source), DESCRIPTIONS.get(name)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
