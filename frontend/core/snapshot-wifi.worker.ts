// The snapshot worker of a collaborator's page (see lecture-snapshot-travail.ts).
import { servirLectureSnapshot } from './lecture-snapshot-travail';

servirLectureSnapshot(self);
