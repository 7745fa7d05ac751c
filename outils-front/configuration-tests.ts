// Settings shared by the front end's unit and component tests. The suite runs on a
// two-core machine beside browsers and builds: screens that read their data, hash a PIN
// 600 000 times or write through IndexedDB may take seconds there. The waits below end
// as soon as what they wait for is there; only their limits are raised. Vitest's own
// `vi.waitFor` has no setting for it: its calls give the same limit themselves.
import { configure } from '@testing-library/react';

configure({ asyncUtilTimeout: 5000 });
