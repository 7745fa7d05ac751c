import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { Application } from './Application';
import './shell/polices.css';
import './styles.css';
import './ui/cibles-tactiles.css';

const racine = document.getElementById('root');
if (racine) {
  createRoot(racine).render(
    <StrictMode>
      <Application />
    </StrictMode>,
  );
}
