// Test fixture: texts that name members every plain object inherits. A record's session,
// status, code or id, a table name or a settings member may hold any of them (sent by a
// collaborator, or read from a CSV file, a package or a backup), and none may be taken
// for the inherited member.
export const CLES_HOSTILES = ['constructor', 'toString', '__proto__', 'hasOwnProperty', 'valueOf'] as const;
