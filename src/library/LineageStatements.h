#pragma once

// The library's statements on the lineage tables, for Library.cpp and LibraryLineage.cpp only.

#include "library/Library.h"

namespace lumo::library
{
struct Library::LineageStatements
{
    explicit LineageStatements (sqlite::Database& db)
        : // Nothing when the sound has a lineage already: see keepLineage.
          insertLineage (db.prepare ("INSERT INTO lineage (sound_id, operation, amount, seed) VALUES (?1, ?2, ?3, ?4)"
                                     " ON CONFLICT (sound_id) DO NOTHING RETURNING sound_id")),
          insertParent (db.prepare ("INSERT INTO lineage_parents (child_id, position, fingerprint, name, parent_id)"
                                    " VALUES (?1, ?2, ?3, ?4, ?5)")),
          // The oldest sound with the fingerprint, and never the child itself (an operation at
          // 0 % gives back its source's bytes).
          soundWithFingerprint (db.prepare ("SELECT min(id) FROM sounds WHERE fingerprint = ?1 AND id <> ?2")),
          linkWaiting (db.prepare ("UPDATE lineage_parents SET parent_id = ?1"
                                   " WHERE fingerprint = ?2 AND parent_id IS NULL AND child_id <> ?1")),
          // Texts are cut on reading as well: a file written elsewhere may hold any length.
          lineageOf (db.prepare ("SELECT substr(operation, 1, 40), amount, seed FROM lineage WHERE sound_id = ?1")),
          parentsOf (db.prepare ("SELECT p.fingerprint, substr(p.name, 1, 64), s.id, substr(s.name, 1, 64)"
                                 " FROM lineage_parents p LEFT JOIN sounds s ON s.id = p.parent_id"
                                 " WHERE p.child_id = ?1 ORDER BY p.position LIMIT ?2")),
          countParents (db.prepare ("SELECT count(*) FROM lineage_parents WHERE child_id = ?1")),
          countChildren (db.prepare ("SELECT count(DISTINCT child_id) FROM lineage_parents WHERE parent_id = ?1")),
          parentIds (db.prepare ("SELECT parent_id FROM lineage_parents WHERE child_id = ?1 AND parent_id IS NOT NULL"
                                 " ORDER BY position LIMIT ?2")),
          childIds (db.prepare ("SELECT DISTINCT child_id FROM lineage_parents WHERE parent_id = ?1 ORDER BY child_id LIMIT ?2"))
    {
    }

    sqlite::Statement insertLineage, insertParent, soundWithFingerprint, linkWaiting, lineageOf, parentsOf, countParents,
        countChildren, parentIds, childIds;
};
} // namespace lumo::library
