import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import { copierFichiersPublics, rapportConstruction } from './outils-front/plugins-construction';
import { identiteApplication } from './frontend/core/identite';

const dossier = (chemin: string) => fileURLToPath(new URL(chemin, import.meta.url));

// The page lives among the files served as they are (frontend/public), so that folder is
// the bundler's root; the static files are copied by the plugin instead of Vite's public
// folder mechanism.
export default defineConfig({
  root: dossier('./frontend/public'),
  base: '/',
  publicDir: false,
  plugins: [
    react(),
    copierFichiersPublics(dossier('./frontend/public'), dossier('./node_modules/lucide-static/icons')),
    rapportConstruction(identiteApplication.nom, identiteApplication.version),
  ],
  // Workers as ES modules: the PDF worker loads its engine and fonts as chunks of their own.
  worker: { format: 'es' },
  build: {
    outDir: dossier('./frontend/dist'),
    emptyOutDir: true,
    target: 'es2022',
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2500,
  },
  server: { fs: { allow: [dossier('./')] } },
});
